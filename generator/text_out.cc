#include "generator/text_out.h"

#include <cstdarg>
#include <cstdio>

namespace vexal {
namespace {

void AppendFormatV(std::string& out, const char* format, va_list args) {
  char small[256];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
  } else {
    std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, again);
    out.resize(old + static_cast<std::size_t>(n));
  }
  va_end(again);
}

}  // namespace

void TextOut::Write(std::string_view text) {
  translated_.clear();
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    translated_.append(text.substr(start, nl - start));
    translated_.append("\r\n");
    start = nl + 1;
  }
  translated_.append(text.substr(start));
  sink_.Put(translated_);
}

void TextOut::Printf(const char* format, ...) {
  formatted_.clear();
  va_list args;
  va_start(args, format);
  AppendFormatV(formatted_, format, args);
  va_end(args);
  Write(formatted_);
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(out, format, args);
  va_end(args);
}

}  // namespace vexal
