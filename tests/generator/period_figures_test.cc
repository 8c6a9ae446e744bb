#include "generator/periods/period_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vexal {
namespace {

/// The figures in the period of each entry of `reading`, offered in its order.
std::vector<UserFigures> PeriodOf(const Snapshot& reading, const Snapshot& base) {
  PeriodFigures period(base);
  std::vector<UserFigures> figures;
  for (const SnapshotEntry& entry : reading.Entries()) {
    figures.push_back(period.Next(entry.name, entry.figures));
  }
  return figures;
}

/// The calls of each entry in the period.
std::vector<std::uint32_t> CallsOf(const std::vector<UserFigures>& period) {
  std::vector<std::uint32_t> calls;
  for (const UserFigures& f : period) calls.push_back(f.calls);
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
  const std::vector<UserFigures> period = PeriodOf(reading, base);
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
  EXPECT_EQ(CallsOf(PeriodOf(reading, base)), (std::vector<std::uint32_t>{1, 4, 5, 7}));
}

TEST(PeriodFigures, RecordsBeforeTheReadingsDifferCountAsEarlierOnesOfTheirName) {
  // The first Ann pairs in place, before the two differ; the second Ann of
  // the reading is the base's second.
  const Snapshot base = Of({{"Ann", {.calls = 1}}, {"Bob", {.calls = 2}}, {"Ann", {.calls = 30}}});
  const Snapshot reading = Of({{"Ann", {.calls = 4}},
                               {"Cid", {.calls = 5}},
                               {"Bob", {.calls = 8}},
                               {"Ann", {.calls = 36}}});
  EXPECT_EQ(CallsOf(PeriodOf(reading, base)), (std::vector<std::uint32_t>{3, 5, 6, 6}));
}

TEST(PeriodFigures, MatchesPairingByCountingOnRandomHistories) {
  // The oracle pairs the reading's entry i, the k-th of its name, with the
  // k-th entry of that name in the base, found by counting from the start.
  std::mt19937 random(16);
  const char* names[] = {"Ann", "Bob", "ann", ""};
  auto name = [&] { return names[random() % 4]; };
  for (int round = 0; round < 500; ++round) {
    std::vector<std::pair<std::string, std::uint32_t>> base_entries;
    for (std::size_t n = random() % 8; n > 0; --n) base_entries.push_back({name(), random() % 50});
    // The reading is the base with a few records replaced, added or dropped,
    // so that it mostly starts as the base does.
    std::vector<std::pair<std::string, std::uint32_t>> reading_entries;
    for (const auto& [n, calls] : base_entries) {
      switch (random() % 6) {
        case 0:
          break;
        case 1:
          reading_entries.push_back({name(), random() % 50});
          break;
        case 2:
          reading_entries.push_back({n, calls + random() % 5});
          [[fallthrough]];
        case 3:
          reading_entries.push_back({name(), random() % 50});
          break;
        default:
          reading_entries.push_back({n, calls + random() % 5});
          break;
      }
    }
    Snapshot base;
    for (const auto& [n, calls] : base_entries) base.Add(n, {.calls = calls});
    Snapshot reading;
    for (const auto& [n, calls] : reading_entries) reading.Add(n, {.calls = calls});

    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < reading_entries.size(); ++i) {
      const auto& [n, now] = reading_entries[i];
      std::size_t k = 0;
      for (std::size_t j = 0; j < i; ++j) k += reading_entries[j].first == n;
      std::uint32_t since = now;  // no partner: the whole figure
      for (const auto& [m, then] : base_entries) {
        if (m == n && k-- == 0) {
          since = now < then ? now : now - then;
          break;
        }
      }
      expected.push_back(since);
    }
    ASSERT_EQ(CallsOf(PeriodOf(reading, base)), expected) << "round " << round;
  }
}

TEST(PeriodFigures, AgainstItselfNobodyIsActive) {
  const Snapshot reading = Of({{"Ann", {.calls = 8}}, {"Bob", {.kbdown = 1}}});
  const std::vector<UserFigures> period = PeriodOf(reading, reading);
  for (std::size_t i = 0; i < period.size(); ++i) EXPECT_FALSE(AnyActivity(period[i])) << i;
  EXPECT_TRUE(AnyActivity({.kbdown = 1}));
  EXPECT_TRUE(AnyActivity({.msgsleft = 1}));
  EXPECT_FALSE(AnyActivity({}));
}

}  // namespace
}  // namespace vexal
