// How a value for each kind of setting is checked: the one set of ranges that
// the prompts, the colour and exclusion editors and `vexalcfg --set` /
// `--load` all apply, so that a value a script may store is exactly one that
// the menus take. They differ only in how the number is read: a prompt takes
// the number that its answer line begins with (editor/number_reading.h), a
// script's value must be the number alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/confrec.h"

namespace vexal {

/// The inclusive bounds of a weight.
struct WeightRange {
  double low = 0.0;
  double high = 0.0;
};
inline constexpr WeightRange kPointsGiven = {0.0, 100.0};
inline constexpr WeightRange kPointsTaken = {-100.0, 0.0};

/// The colour chart's numbers: 1 to 30 for its renditions, 31 for no colour.
inline constexpr int kFirstChartNumber = 1;
inline constexpr int kNoColorNumber = 31;

/// A path holds at most 99 characters and a name 30, so that the NUL fits.
inline constexpr std::size_t kPathMax = kPathWidth - 1;
inline constexpr std::size_t kNameMax = kExcludedWidth - 1;

/// `number` as a number of users listed (1 to 99), or nullopt.
std::optional<std::int16_t> UserCountInRange(std::int64_t number);

/// `number` rounded to a float as a weight, when it lies within `range`
/// (checked before it is rounded), or nullopt.
std::optional<float> WeightInRange(double number, WeightRange range);

/// `number` as a colour chart number (1 to 31), or nullopt.
std::optional<int> ChartNumberInRange(std::int64_t number);

/// The number of users listed that the answer line `answer` gives (its
/// leading integer, 1 to 99), or nullopt.
std::optional<std::int16_t> CheckedUserCount(std::string_view answer);

/// The weight that the answer line `answer` gives (its leading decimal within
/// `range`), or nullopt.
std::optional<float> CheckedWeight(std::string_view answer, WeightRange range);

/// The colour chart number that the answer line `answer` gives (its leading
/// integer, 1 to 31), or nullopt.
std::optional<int> CheckedChartNumber(std::string_view answer);

}  // namespace vexal
