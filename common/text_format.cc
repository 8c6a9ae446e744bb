/*
 * Formats into a 256-byte stack buffer first, and into the string's own storage in a second pass
 * when the text is longer.
 */
#include "common/text_format.h"

#include <cstdio>

namespace vexal {

void AppendFormatV(std::string& out, const char* format, va_list args) {
  char small[256];
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // n leaves out the NUL: 255 characters still fit, 256 take the second pass.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
  } else {
    std::size_t old = out.size();
    // The extra byte holds vsnprintf's NUL and is cut off again below.
    out.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, again);
    out.resize(old + static_cast<std::size_t>(n));
  }
  va_end(again);
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(out, format, args);
  va_end(args);
}

std::string Format(const char* format, ...) {
  std::string out;
  va_list args;
  va_start(args, format);
  AppendFormatV(out, format, args);
  va_end(args);
  return out;
}

}  // namespace vexal
