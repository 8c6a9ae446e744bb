#include "editor/number_reading.h"

#include <cstdlib>
#include <string>

namespace vexal {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos;
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

}  // namespace

std::int64_t ReadLeadingInteger(std::string_view text) {
  std::size_t pos = SkipSpace(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::int64_t value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos] - '0');
    if (value > kIntegerCap) value = kIntegerCap;  // keeps the value out of range, never wraps
  }
  return negative ? -value : value;
}

double ReadLeadingDecimal(std::string_view text) {
  std::size_t start = SkipSpace(text, 0);
  std::size_t pos = start;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t int_end = SkipDigits(text, pos);
  bool digits = int_end > pos;
  pos = int_end;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t frac_end = SkipDigits(text, pos + 1);
    if (digits || frac_end > pos + 1) {
      digits = true;
      pos = frac_end;
    }
  }
  if (!digits) return 0.0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    std::size_t exp_end = SkipDigits(text, exp);
    if (exp_end > exp) pos = exp_end;
  }
  // The characters have been checked against the grammar above, so the C
  // library only converts them: it rounds correctly and sees nothing else.
  std::string number(text.substr(start, pos - start));
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace vexal
