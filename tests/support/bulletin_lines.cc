/*
 * Makes bulletin text comparable by copying it in one pass without carriage returns before line
 * feeds or without escape sequences; the totals line is cut out first and then stripped.
 */
#include "tests/support/bulletin_lines.h"

namespace vexal::testing {

std::string Unix(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string Plain(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && line[i] != 'm') ++i;
      continue;
    }
    out += line[i];
  }
  return out;
}

std::string TotalsOf(std::string_view bulletin) {
  for (const char* start : {"Active users", "Total users"}) {
    const std::size_t at = bulletin.find(start);
    if (at != std::string_view::npos) {
      // Without a CR LF after it, npos less `at` is still at least what remains, so substr takes
      // the rest.
      return Plain(bulletin.substr(at, bulletin.find("\r\n", at) - at));
    }
  }
  return "";
}

}  // namespace vexal::testing
