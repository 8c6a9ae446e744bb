/*
 * Checks numbers against the ranges of the settings. The Checked functions read the number that
 * begins an answer line and pass it to the InRange functions, which alone hold the bounds.
 */
#include "editor/setting_checks.h"

#include "editor/console.h"
#include "editor/number_reading.h"

namespace vexal {
namespace {

constexpr std::int64_t kMinUsers = 1;
constexpr std::int64_t kMaxUsers = 99;

}  // namespace

std::optional<std::int16_t> UserCountInRange(std::int64_t number) {
  if (number < kMinUsers || number > kMaxUsers) return std::nullopt;
  return static_cast<std::int16_t>(number);
}

std::optional<float> WeightInRange(double number, WeightRange range) {
  // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
  if (!(number >= range.low && number <= range.high)) return std::nullopt;
  return static_cast<float>(number);
}

std::optional<int> ChartNumberInRange(std::int64_t number) {
  if (number < kFirstChartNumber || number > kNoColorNumber) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<std::int16_t> CheckedUserCount(std::string_view answer) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  return UserCountInRange(ReadLeadingInteger(answer));
}

std::optional<float> CheckedWeight(std::string_view answer, WeightRange range) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  // A magnitude too large for a double, such as 1e999, arrives as an infinity and fails the range.
  return WeightInRange(ReadLeadingDecimal(answer), range);
}

std::optional<int> CheckedChartNumber(std::string_view answer) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  return ChartNumberInRange(ReadLeadingInteger(answer));
}

}  // namespace vexal
