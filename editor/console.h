// The editor's console: where its keys and lines come from and where its text
// goes. The dialogue is written against the abstract Console only, so the same
// code runs on a terminal, on piped standard input, and in tests over a string.
//
// Every read flushes the output first, so a prompt is on the screen before the
// editor waits for its answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexal {

/// One key press: a byte, some other key (a whole escape sequence, such as a
/// cursor or function key sends), or the end of input.
struct Key {
  enum class Kind { kByte, kOther, kEnd };

  static Key Byte(unsigned char byte) { return Key{Kind::kByte, byte}; }
  static Key Other() { return Key{Kind::kOther, 0}; }
  static Key End() { return Key{Kind::kEnd, 0}; }

  bool is_end() const { return kind == Kind::kEnd; }
  /// True when the key is `c`; a letter matches in either case.
  bool Is(char c) const;

  Kind kind = Kind::kEnd;
  unsigned char byte = 0;  // the key's byte when kind is kByte
};

class Console {
 public:
  virtual ~Console() = default;

  /// Flushes the output, then reads one key.
  Key ReadKey() {
    PrepareKeyRead();
    Flush();
    return DoReadKey();
  }
  /// Flushes the output, then reads one line, without its line end. Returns
  /// nullopt at the end of input; a last line without a line end still counts.
  std::optional<std::string> ReadLine() {
    PrepareLineRead();
    Flush();
    return DoReadLine();
  }
  virtual void Write(std::string_view text) = 0;
  virtual void Flush() = 0;

 protected:
  /// Called before the output is flushed for a key or a line read, so that a
  /// console can set itself up for the read before the prompt is seen.
  virtual void PrepareKeyRead() {}
  virtual void PrepareLineRead() {}
  virtual Key DoReadKey() = 0;
  virtual std::optional<std::string> DoReadLine() = 0;
};

/// The sequence that starts every screen of the dialogue: the cursor home, then
/// the screen cleared. A clear alone leaves the cursor where it was on most
/// terminals, so each screen would be drawn from there.
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

/// Written last when the editor's dialogue ends, however it ends (on a
/// terminal also when a signal ends it), so that the shell's next text is in
/// the terminal's own colours, not in the dialogue's last. The forms that show
/// no dialogue (--help, --version, --show, --set, --load) never write it.
inline constexpr std::string_view kEndColors = "\x1b[0m";

/// The longest answer line that a prompt takes, in bytes. A longer line is
/// read to its end and refused by its prompt.
inline constexpr std::size_t kInputLineMax = 249;

/// The most bytes of one line that are kept. Every answer longer than
/// kInputLineMax characters is refused, so a longer line only needs to be read
/// to its end; its first bytes are kept for the messages that repeat it, and
/// memory stays bounded however long the line (a binary file on standard
/// input).
inline constexpr std::size_t kMaxKeptLine = 1 << 20;
static_assert(kMaxKeptLine > kInputLineMax);

/// Splits a stream of bytes into lines: a line ends at "\n", with a "\r"
/// just before it dropped, and a last line without "\n" still counts.
/// `next_byte` returns std::optional<unsigned char>, nullopt at the end of
/// input. Returns nullopt when the input ends before any byte of the line.
/// Of a line longer than kMaxKeptLine, the first kMaxKeptLine bytes are kept.
template <typename NextByte>
std::optional<std::string> ReadLineOfBytes(NextByte&& next_byte) {
  std::string line;
  bool any = false;
  bool cut = false;
  while (std::optional<unsigned char> byte = next_byte()) {
    any = true;
    if (*byte == '\n') {
      if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (line.size() < kMaxKeptLine) {
      line.push_back(static_cast<char>(*byte));
    } else {
      cut = true;
    }
  }
  if (!any) return std::nullopt;
  return line;
}

/// A console over a plain stream of bytes, as piped standard input delivers
/// them: a key is one byte, and a line ends at "\n", with a "\r" just before it
/// dropped. Subclasses deliver the bytes and take the output.
class ByteStreamConsole : public Console {
 protected:
  /// The next input byte, or nullopt at the end of input.
  virtual std::optional<unsigned char> NextByte() = 0;

  Key DoReadKey() override;
  std::optional<std::string> DoReadLine() override;
};

/// Reads standard input (or any descriptor) as a byte stream and writes to
/// standard output. For input that is not a terminal.
class PipedConsole : public ByteStreamConsole {
 public:
  PipedConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  /// Flushes the output.
  ~PipedConsole() override;
  PipedConsole(const PipedConsole&) = delete;
  PipedConsole& operator=(const PipedConsole&) = delete;

  void Write(std::string_view text) override { pending_.append(text); }
  void Flush() override;

 protected:
  std::optional<unsigned char> NextByte() override;

 private:
  int in_fd_;
  int out_fd_;
  std::string pending_;
  unsigned char buffer_[4096];
  std::size_t buffer_pos_ = 0;
  std::size_t buffer_len_ = 0;
  bool at_end_ = false;
};

}  // namespace vexal
