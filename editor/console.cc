#include "editor/console.h"

#include <unistd.h>

#include <cerrno>

#include "common/unique_fd.h"

namespace vexal {

bool Key::Is(char c) const {
  if (kind != Kind::kByte) return false;
  auto upper = [](unsigned char b) {
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
  };
  return upper(byte) == upper(static_cast<unsigned char>(c));
}

Key ByteStreamConsole::DoReadKey() {
  std::optional<unsigned char> byte = NextByte();
  return byte ? Key::Byte(*byte) : Key::End();
}

std::optional<std::string> ByteStreamConsole::DoReadLine() {
  return ReadLineOfBytes([this] { return NextByte(); });
}

PipedConsole::~PipedConsole() { Flush(); }

void PipedConsole::Flush() {
  WriteFull(out_fd_, pending_);  // when the console is gone, the dialogue goes on unseen
  pending_.clear();
}

std::optional<unsigned char> PipedConsole::NextByte() {
  while (buffer_pos_ == buffer_len_) {
    if (at_end_) return std::nullopt;
    ssize_t n = ::read(in_fd_, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;  // a read error ends the input as the end of file does
      return std::nullopt;
    }
    buffer_pos_ = 0;
    buffer_len_ = static_cast<std::size_t>(n);
  }
  return buffer_[buffer_pos_++];
}

}  // namespace vexal
