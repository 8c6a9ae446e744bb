// What every part of the dialogue works on: the console and the working
// record, and how a dialogue step ends.
#pragma once

#include <cstdint>

#include "common/confrec.h"
#include "common/tail_block.h"
#include "editor/console.h"

namespace vexal {

struct Session {
  Console& console;
  Confrec& record;  // changed in place; nothing reaches the file before a save
  /// The record size of the board's user file, 239 or 273, saved in the tail
  /// block after the record.
  std::uint16_t user_record_size = kOlderUserRecordSize;
};

/// How a dialogue step ended: it did its work, or the input ran out.
enum class Flow { kDone, kEndOfInput };

}  // namespace vexal
