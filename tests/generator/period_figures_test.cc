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

/// A user's name and calls.
using Calls = std::pair<std::string, std::uint32_t>;

Snapshot OfCalls(const std::vector<Calls>& entries) {
  Snapshot snapshot;
  for (const auto& [name, calls] : entries) snapshot.Add(name, {.calls = calls});
  return snapshot;
}

/// The calls in the period of each of `reading`, paired by counting: its
/// entry i, the k-th of its name, with the k-th entry of that name in `base`,
/// found from the start.
std::vector<std::uint32_t> PairedByCounting(const std::vector<Calls>& reading,
                                            const std::vector<Calls>& base) {
  std::vector<std::uint32_t> expected;
  for (std::size_t i = 0; i < reading.size(); ++i) {
    const auto& [n, now] = reading[i];
    std::size_t k = 0;
    for (std::size_t j = 0; j < i; ++j) k += reading[j].first == n;
    std::uint32_t since = now;  // no partner: the whole figure
    for (const auto& [m, then] : base) {
      if (m == n && k-- == 0) {
        since = now < then ? now : now - then;
        break;
      }
    }
    expected.push_back(since);
  }
  return expected;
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
    ASSERT_EQ(CallsOf(PeriodOf(OfCalls(reading_entries), OfCalls(base_entries))),
              PairedByCounting(reading_entries, base_entries))
        << "round " << round;
  }
}

TEST(PeriodFigures, PairsByNameOnABaseFromBeforeAPack) {
  // When accounts are deleted, the board packs its user file: every record
  // after the first one deleted then stands before its partner in the bases.
  struct Case {
    const char* what;
    std::vector<Calls> base;
    std::vector<Calls> reading;
    std::vector<std::uint32_t> calls;
  };
  const Case cases[] = {
      {"the first record removed",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}, {"Dee", 4}},
       {{"Bob", 5}, {"Cid", 6}, {"Dee", 7}},
       {3, 3, 3}},
      {"a record removed in the middle",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}, {"Dee", 4}},
       {{"Ann", 2}, {"Bob", 4}, {"Dee", 9}},
       {1, 2, 5}},
      {"several removed here and there, a new user at the end",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}, {"Dee", 4}, {"Eve", 5}, {"Fay", 6}, {"Gus", 7}},
       {{"Bob", 3}, {"Dee", 6}, {"Gus", 9}, {"Hal", 2}},
       {1, 2, 2, 2}},
      {"the first of two namesakes removed: the second takes its entry",
       {{"Dup", 10}, {"Ann", 1}, {"Dup", 20}},
       {{"Ann", 3}, {"Dup", 25}},
       {2, 15}},
      {"namesakes shuffled: the k-th of the name still pairs with the k-th",
       {{"Dup", 10}, {"Ann", 1}, {"Dup", 20}, {"Bob", 2}, {"Dup", 30}},
       {{"Bob", 3}, {"Dup", 35}, {"Ann", 5}, {"Dup", 22}, {"Dup", 31}, {"Dup", 40}},
       {1, 25, 4, 2, 1, 40}},
      {"a user renamed: a new user, the old name's entry left over",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}},
       {{"Ann", 2}, {"Robert", 5}, {"Cid", 4}},
       {1, 5, 1}},
      {"a user renamed after a pack",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}, {"Dee", 4}},
       {{"Bob", 3}, {"Cyd", 7}, {"Dee", 5}},
       {1, 7, 1}},
      {"two records swapped, then in place again",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}, {"Dee", 4}},
       {{"Bob", 3}, {"Ann", 2}, {"Cid", 4}, {"Dee", 8}},
       {1, 1, 1, 4}},
      {"a record moved from the front to the end",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}},
       {{"Bob", 2}, {"Cid", 5}, {"Ann", 9}},
       {0, 2, 8}},
      {"a record moved from the end to the front",
       {{"Ann", 1}, {"Bob", 2}, {"Cid", 3}},
       {{"Cid", 4}, {"Ann", 2}, {"Bob", 2}},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallsOf(PeriodOf(OfCalls(c.reading), OfCalls(c.base))), c.calls) << c.what;
    EXPECT_EQ(PairedByCounting(c.reading, c.base), c.calls) << c.what << " (the oracle)";
  }
}

TEST(PeriodFigures, MatchesPairingByCountingOnRandomPackedBoards) {
  // Longer boards than above, from a pool of names with many namesakes: the
  // reading is the base with runs of records removed (a pack), some renamed,
  // some moved far, some new users put in among the others.
  std::mt19937 random(27);
  for (int round = 0; round < 300; ++round) {
    const std::size_t pool = 5 + random() % 200;
    auto name = [&] { return "User " + std::to_string(random() % pool); };
    std::vector<Calls> base;
    for (std::size_t n = random() % 300; n > 0; --n) base.push_back({name(), random() % 50});
    std::vector<Calls> reading;
    std::vector<Calls> moved;
    for (std::size_t i = 0; i < base.size(); ++i) {
      const auto& [n, calls] = base[i];
      switch (random() % 40) {
        case 0:  // a run of records removed, at times a long one
          i += random() % 100;
          break;
        case 1:
          reading.push_back({n + " (renamed)", calls});
          break;
        case 2:
          moved.push_back({n, calls + 1});
          break;
        case 3:
          reading.push_back({name(), random() % 50});
          [[fallthrough]];
        default:
          reading.push_back({n, calls + random() % 5});
          break;
      }
      if (!moved.empty() && random() % 30 == 0) {
        reading.push_back(moved.back());
        moved.pop_back();
      }
    }
    reading.insert(reading.end(), moved.begin(), moved.end());
    ASSERT_EQ(CallsOf(PeriodOf(OfCalls(reading), OfCalls(base))), PairedByCounting(reading, base))
        << "round " << round;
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
