/*
 * Feeds a console from a string: NextByte hands out its bytes one by one, and TakeRead stands
 * before each key or line read to enforce the bound.
 */
#include "tests/support/scripted_console.h"

namespace vexal {

bool ScriptedConsole::TakeRead() {
  // A refused read is not counted, so reads() stops at the bound.
  if (max_reads_ && reads_ >= *max_reads_) return false;
  ++reads_;
  return true;
}

Key ScriptedConsole::DoReadKey() {
  if (!TakeRead()) return Key::End();
  return ByteStreamConsole::DoReadKey();
}

std::optional<std::string> ScriptedConsole::DoReadLine() {
  if (!TakeRead()) return std::nullopt;
  return ByteStreamConsole::DoReadLine();
}

std::optional<unsigned char> ScriptedConsole::NextByte() {
  if (pos_ == input_.size()) return std::nullopt;
  return static_cast<unsigned char>(input_[pos_++]);
}

}  // namespace vexal
