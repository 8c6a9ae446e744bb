// What every part of the dialogue works on: the console and the working
// settings, and how a dialogue step ends.
#pragma once

#include <string>

#include "editor/config_settings.h"
#include "editor/console.h"

namespace vexal {

struct Session {
  Console& console;
  /// The record and the blocks after it, changed in place; nothing reaches
  /// the file before a save.
  ConfigSettings& settings;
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
