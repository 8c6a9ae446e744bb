// Text written to the run log and to the bulletins. The files are DOS text
// files: every "\n" that the generator writes is stored as CR LF, and nothing
// else is translated. TextOut applies that rule in one place on top of a
// ByteSink, which only stores bytes.
#pragma once

#include <string>
#include <string_view>

namespace vexal {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Stores `bytes` as they are.
  virtual void Put(std::string_view bytes) = 0;
};

class TextOut {
 public:
  explicit TextOut(ByteSink& sink) : sink_(sink) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  /// Writes `text` with every "\n" stored as CR LF.
  void Write(std::string_view text);

  /// Formats with one of the program's own constant formats and writes the
  /// result as Write does. Texts from files are arguments, never the format.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  ByteSink& sink_;
  std::string formatted_;
  std::string translated_;
};

}  // namespace vexal
