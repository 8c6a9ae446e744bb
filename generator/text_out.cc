/*
 * Expands newlines into a reused buffer and passes each text to the sink in one Put.
 */
#include "generator/text_out.h"

#include <cstdarg>

#include "common/text_format.h"

namespace vexal {

void TextOut::Write(std::string_view text) {
  translated_.clear();
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    translated_.append(text.substr(start, nl - start));
    translated_.append("\r\n");
    start = nl + 1;
  }
  // For "a\nb" this adds "b"; a text that ends in a newline adds nothing here.
  translated_.append(text.substr(start));
  sink_.Put(translated_);
}

void TextOut::Printf(const char* format, ...) {
  formatted_.clear();
  va_list args;
  va_start(args, format);
  AppendFormatV(formatted_, format, args);
  va_end(args);
  // Write fills `translated_` while it reads `formatted_`, so the two buffers must stay separate.
  Write(formatted_);
}

}  // namespace vexal
