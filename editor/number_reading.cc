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

/// A number read from its first character on: its value, and where the
/// characters that make it end (where they start when there is no number).
template <typename Number>
struct Scan {
  Number value = 0;
  std::size_t end = 0;
  bool found = false;
};

/// The integer that starts at `pos`: an optional sign and digits.
Scan<std::int64_t> ScanInteger(std::string_view text, std::size_t pos) {
  const std::size_t start = pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t digits = pos;
  std::int64_t value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos] - '0');
    if (value > kIntegerCap) value = kIntegerCap;  // keeps the value out of range, never wraps
  }
  if (pos == digits) return {0, start, false};
  return {negative ? -value : value, pos, true};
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

/// The decimal number that starts at `pos`, by the grammar of
/// ReadLeadingDecimal.
Scan<double> ScanDecimal(std::string_view text, std::size_t pos) {
  const std::size_t start = pos;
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
  if (int_digits.empty() && frac_digits.empty()) return {0.0, start, false};
  std::int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    if (const Scan<std::int64_t> exp = ScanInteger(text, pos + 1); exp.found) {
      exponent = exp.value;
      pos = exp.end;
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
  return {negative ? -value : value, pos, true};
}

/// The value of `scan` when it took the whole of `text`.
template <typename Number>
std::optional<Number> WholeValue(const Scan<Number>& scan, std::string_view text) {
  if (!scan.found || scan.end != text.size()) return std::nullopt;
  return scan.value;
}

}  // namespace

std::int64_t ReadLeadingInteger(std::string_view text) {
  return ScanInteger(text, SkipSpace(text, 0)).value;
}

double ReadLeadingDecimal(std::string_view text) {
  return ScanDecimal(text, SkipSpace(text, 0)).value;
}

std::optional<std::int64_t> ReadWholeInteger(std::string_view text) {
  return WholeValue(ScanInteger(text, 0), text);
}

std::optional<double> ReadWholeDecimal(std::string_view text) {
  return WholeValue(ScanDecimal(text, 0), text);
}

}  // namespace vexal
