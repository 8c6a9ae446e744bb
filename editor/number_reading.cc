#include "editor/number_reading.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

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

/// The power of ten of the first digit other than 0 in the number with these
/// integer and fraction digits: 1 for the units, 0 for the tenths, -1 for the
/// hundredths, and so on. Precondition: some digit is not 0.
std::int64_t PlaceOfFirstSignificantDigit(std::string_view int_digits,
                                          std::string_view frac_digits) {
  if (std::size_t first = int_digits.find_first_not_of('0'); first != std::string_view::npos) {
    return static_cast<std::int64_t>(int_digits.size() - first);
  }
  return -static_cast<std::int64_t>(frac_digits.find_first_not_of('0'));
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
  std::size_t pos = SkipSpace(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t number_start = pos;
  pos = SkipDigits(text, pos);
  const std::string_view int_digits = text.substr(number_start, pos - number_start);
  std::string_view frac_digits;
  // A decimal comma stands for the point, as many sysops type it.
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    const std::size_t frac_end = SkipDigits(text, pos + 1);
    if (!int_digits.empty() || frac_end > pos + 1) {
      frac_digits = text.substr(pos + 1, frac_end - pos - 1);
      pos = frac_end;
    }
  }
  if (int_digits.empty() && frac_digits.empty()) return 0.0;
  std::int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    const std::size_t exp_end = SkipDigits(text, exp);
    if (exp_end > exp) {
      exponent = ReadLeadingInteger(text.substr(pos + 1, exp_end - pos - 1));
      pos = exp_end;
    }
  }
  // The characters have been checked against the grammar above, so
  // from_chars only converts them (correctly rounded, whatever the locale).
  // It takes no '+', so the sign is applied here, a '-' to a zero as well.
  std::string number(text.substr(number_start, pos - number_start));
  if (std::size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
  double value = 0.0;
  const std::from_chars_result result =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone when it lies beyond the doubles: it is
    // too large when its first significant digit stands left of the point.
    const bool too_large = PlaceOfFirstSignificantDigit(int_digits, frac_digits) + exponent > 0;
    value = too_large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace vexal
