/*
 * Builds strings from formats: texts are spliced in by a plain search for "%s", while numbers go
 * through snprintf twice, first to measure and then to write.
 */
#include "editor/text_format.h"

#include <cstdio>

namespace vexal {
namespace {

template <typename T>
std::string FormatValue(const char* format, T value) {
  int n = std::snprintf(nullptr, 0, format, value);
  if (n <= 0) return {};
  // The extra byte holds snprintf's closing NUL: 42 under "%d" gives n = 2, a buffer of 3, then a
  // cut back to 2.
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> texts) {
  std::string out;
  auto next = texts.begin();
  std::size_t pos = 0;
  while (true) {
    std::size_t at = format.find("%s", pos);
    // With too few texts, a left-over "%s" is copied as it stands; surplus texts are dropped.
    if (at == std::string_view::npos || next == texts.end()) break;
    out.append(format.substr(pos, at - pos));
    out.append(*next++);
    // Only `format` is searched, so a "%s" inside an inserted text is not replaced.
    pos = at + 2;
  }
  out.append(format.substr(pos));
  return out;
}

std::string FormatInt(const char* format, int value) { return FormatValue(format, value); }

std::string FormatDouble(const char* format, double value) { return FormatValue(format, value); }

}  // namespace vexal
