// What every part of the dialogue works on: the console and the working
// record, and how a dialogue step ends.
#pragma once

#include <cstdint>
#include <string>

#include "common/confrec.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"
#include "editor/console.h"

namespace vexal {

struct Session {
  Console& console;
  Confrec& record;  // changed in place; nothing reaches the file before a save
  /// The record size of the board's user file, 239 or 273, saved in the tail
  /// block after the record.
  std::uint16_t user_record_size = kOlderUserRecordSize;
  /// The paths of the WEEK and MONTH bulletins and the snapshot folder, saved
  /// in the period block after the tail block: as the file's block holds them,
  /// or all empty when it has none.
  PeriodBlock period{};
  /// The folder of the web pages, saved in the web block after the period
  /// block: as the file's block holds it, or empty when it has none.
  WebBlock web{};
  /// A message for the next screen: one that the dialogue says just before a
  /// screen is cleared is shown right after the clear instead, above the
  /// prompt or list that comes back, so that it is seen.
  std::string next_screen_message{};
};

/// Starts a new screen: kClearScreen, then the message held for it.
inline void ClearScreen(Session& session) {
  session.console.Write(kClearScreen);
  session.console.Write(session.next_screen_message);
  session.next_screen_message.clear();
}

/// How a dialogue step ended: it did its work, or the input ran out.
enum class Flow { kDone, kEndOfInput };

}  // namespace vexal
