#include "generator/periods/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vexal {
namespace {

/// The places of the entries of `base`, in file order.
std::vector<std::size_t> PlacesOf(const Snapshot& base) {
  std::vector<std::size_t> places;
  for (std::size_t at = Snapshot::kFirstEntryAt; at < base.end(); at = base.After(at)) {
    places.push_back(at);
  }
  return places;
}

/// The calls of the entry that Take hands out for `name`, or -1 for none.
long TakeCalls(NameIndex& index, std::string_view name) {
  const std::optional<SnapshotEntry> entry = index.Take(name);
  if (!entry) return -1;
  EXPECT_EQ(entry->name, name);
  return entry->figures.calls;
}

TEST(NameIndex, HandsOutEachNamesEntriesInFileOrderByExactBytes) {
  Snapshot base;
  base.Add("Ann", {.calls = 1});
  base.Add("Bob", {.calls = 2});
  base.Add("Ann", {.calls = 3});
  base.Add("ann", {.calls = 4});
  base.Add("", {.calls = 5});
  NameIndex index(base);
  EXPECT_EQ(TakeCalls(index, "Ann"), -1) << "nothing added yet";
  for (std::size_t at : PlacesOf(base)) index.Add(at);
  EXPECT_TRUE(index.MayHold("Ann"));
  EXPECT_EQ(TakeCalls(index, "Ann"), 1);
  EXPECT_EQ(TakeCalls(index, "ann"), 4);
  EXPECT_EQ(TakeCalls(index, "Ann"), 3);
  EXPECT_EQ(TakeCalls(index, "Ann"), -1) << "both Ann handed out";
  EXPECT_EQ(TakeCalls(index, "ANN"), -1);
  EXPECT_EQ(TakeCalls(index, "An"), -1);
  EXPECT_EQ(TakeCalls(index, ""), 5);
  EXPECT_EQ(TakeCalls(index, "Cid"), -1);
  EXPECT_TRUE(index.MayHold("Bob"));
  EXPECT_EQ(TakeCalls(index, "Bob"), 2);
  for (const char* name : {"Ann", "Bob", "ann", "", "Cid"}) {
    EXPECT_FALSE(index.MayHold(name)) << name << ": no entry is left";
  }
}

TEST(NameIndex, AnEntryAddedAfterItsNameWasHandedOutIsHandedOutNext) {
  Snapshot base;
  base.Add("Ann", {.calls = 1});
  base.Add("Bob", {.calls = 2});
  base.Add("Ann", {.calls = 3});
  const std::vector<std::size_t> places = PlacesOf(base);
  NameIndex index(base);
  index.Add(places[0]);
  EXPECT_EQ(TakeCalls(index, "Ann"), 1);
  EXPECT_FALSE(index.MayHold("Ann"));
  index.Add(places[1]);
  index.Add(places[2]);
  EXPECT_EQ(TakeCalls(index, "Ann"), 3);
  EXPECT_EQ(TakeCalls(index, "Ann"), -1);
  EXPECT_EQ(TakeCalls(index, "Bob"), 2);
}

TEST(NameIndex, MatchesQueuesPerNameWhileItGrows) {
  // Thousands of names, many of them repeated, added and taken in turns: the
  // table doubles many times over and its probes run into one another and
  // round its end. Per name, a queue of the calls added and not taken yet is
  // the oracle.
  for (const bool reserved : {false, true}) {
    std::mt19937 random(27);
    Snapshot base;
    std::vector<std::string> names;
    for (int i = 0; i < 6000; ++i) {
      names.push_back("User " + std::to_string(random() % 2500));
      base.Add(names.back(), {.calls = static_cast<std::uint32_t>(i)});
    }
    const std::vector<std::size_t> places = PlacesOf(base);
    NameIndex index(base);
    if (reserved) index.Reserve(places.size());
    std::map<std::string, std::deque<long>> left;
    std::size_t added = 0;
    for (int turn = 0; turn < 20000; ++turn) {
      if (added < places.size() && random() % 2 == 0) {
        index.Add(places[added]);
        left[names[added]].push_back(static_cast<long>(added));
        ++added;
        continue;
      }
      const std::string name = "User " + std::to_string(random() % 2600);  // some never added
      std::deque<long>& queue = left[name];
      const long expected = queue.empty() ? -1 : queue.front();
      if (!queue.empty()) {
        ASSERT_TRUE(index.MayHold(name)) << name << ", turn " << turn;
        queue.pop_front();
      }
      ASSERT_EQ(TakeCalls(index, name), expected)
          << name << ", turn " << turn << (reserved ? ", reserved" : "");
    }
    for (const auto& [name, queue] : left) {
      EXPECT_EQ(TakeCalls(index, name), queue.empty() ? -1 : queue.front()) << name;
    }
  }
}

}  // namespace
}  // namespace vexal
