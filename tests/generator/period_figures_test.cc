#include "generator/period_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vexal {
namespace {

/// The calls of each entry in the period.
std::vector<std::uint32_t> CallsOf(const PeriodFigures& period) {
  std::vector<std::uint32_t> calls;
  for (std::size_t i = 0; i < period.size(); ++i) calls.push_back(period[i].calls);
  return calls;
}

Snapshot Of(std::initializer_list<std::pair<const char*, UserFigures>> entries) {
  Snapshot snapshot;
  for (const auto& [name, figures] : entries) snapshot.Add(name, figures);
  return snapshot;
}

TEST(PeriodFigures, DifferencesByNameInTheReadingsOrder) {
  const Snapshot base = Of({
      {"Cid", {.calls = 10, .msgsleft = 4}},
      {"Ann", {.calls = 5, .kbup = 100, .kbdown = 3}},
  });
  const Snapshot reading = Of({
      {"Ann", {.calls = 8, .kbup = 150, .kbdown = 3}},
      {"Bea", {.calls = 2, .filesup = 1}},   // new
      {"Cid", {.calls = 3, .msgsleft = 6}},  // calls reset to 0 and up to 3 since
  });
  const PeriodFigures period(reading, base);
  ASSERT_EQ(period.size(), 3u);
  EXPECT_EQ(period[0], (UserFigures{.calls = 3, .kbup = 50}));
  EXPECT_EQ(period[1], (UserFigures{.calls = 2, .filesup = 1}));
  EXPECT_EQ(period[2], (UserFigures{.calls = 3, .msgsleft = 2}));
}

TEST(PeriodFigures, PairsTheKthRecordOfANameWithTheKthAndComparesExactBytes) {
  const Snapshot base = Of({
      {"Dup", {.calls = 10}},
      {"ann", {.calls = 1}},
      {"Dup", {.calls = 20}},
  });
  const Snapshot reading = Of({
      {"Dup", {.calls = 11}},
      {"Ann", {.calls = 4}},  // another name than "ann": new
      {"Dup", {.calls = 25}},
      {"Dup", {.calls = 7}},  // a third Dup has no partner
  });
  EXPECT_EQ(CallsOf(PeriodFigures(reading, base)), (std::vector<std::uint32_t>{1, 4, 5, 7}));
}

TEST(PeriodFigures, RecordsPairedInPlaceCountForTheirNameAfterwards) {
  // The first Ann pairs in place, before the two differ; the second Ann of
  // the reading is the base's second.
  const Snapshot base = Of({{"Ann", {.calls = 1}}, {"Bob", {.calls = 2}}, {"Ann", {.calls = 30}}});
  const Snapshot reading = Of({{"Ann", {.calls = 4}},
                               {"Cid", {.calls = 5}},
                               {"Bob", {.calls = 8}},
                               {"Ann", {.calls = 36}}});
  EXPECT_EQ(CallsOf(PeriodFigures(reading, base)), (std::vector<std::uint32_t>{3, 5, 6, 6}));
}

TEST(PeriodFigures, AgainstItselfNobodyIsActive) {
  const Snapshot reading = Of({{"Ann", {.calls = 8}}, {"Bob", {.kbdown = 1}}});
  const PeriodFigures period(reading, reading);
  for (std::size_t i = 0; i < period.size(); ++i) EXPECT_FALSE(AnyActivity(period[i])) << i;
  EXPECT_TRUE(AnyActivity({.kbdown = 1}));
  EXPECT_TRUE(AnyActivity({.msgsleft = 1}));
  EXPECT_FALSE(AnyActivity({}));
}

}  // namespace
}  // namespace vexal
