/*
 * Turns typed answers into setting values. Each check refuses an overlong answer, reads the
 * leading number in a wide type, tests its range and only then narrows it, so 65537 users is
 * refused rather than wrapping to 1.
 */
#include "editor/setting_checks.h"

#include "editor/console.h"
#include "editor/number_reading.h"

namespace vexal {
namespace {

constexpr std::int64_t kMinUsers = 1;
constexpr std::int64_t kMaxUsers = 99;

}  // namespace

std::optional<std::int16_t> CheckedUserCount(std::string_view answer) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  const std::int64_t value = ReadLeadingInteger(answer);
  if (value < kMinUsers || value > kMaxUsers) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<float> CheckedWeight(std::string_view answer, WeightRange range) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  const double value = ReadLeadingDecimal(answer);
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(value >= range.low && value <= range.high)) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int> CheckedChartNumber(std::string_view answer) {
  if (answer.size() > kInputLineMax) return std::nullopt;
  const std::int64_t value = ReadLeadingInteger(answer);
  if (value < kFirstChartNumber || value > kNoColorNumber) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace vexal
