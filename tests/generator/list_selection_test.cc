/*
 * Tests the choice of rows by itself, with bare points in place of a user file. Select offers the
 * points one by one in file order, then walks the kept rows and returns their file positions,
 * checking on the way that each row is consistent and strictly in order. The table pins down ties,
 * evictions and bounds by hand. The random test compares the result with repeated passes over the
 * same points.
 */
#include "generator/lists/list_selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/generator/repeated_passes.h"

namespace vexal {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

/// Offers a board of `points` in file order, as the reading does, and
/// returns the file positions of the rows kept, best first.
std::vector<std::size_t> Select(const std::vector<std::int32_t>& points, ListBulletin list,
                                int userstoshow) {
  // The file position goes into both the name and the calls, so a row that mixes two users gives
  // itself away below. name and user end with each turn of the loop, so a row has to keep what it
  // needs.
  ListSelection selection(list, userstoshow);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string name = std::to_string(i);
    Userrec user;
    user.username = name;
    user.figures.calls = static_cast<std::uint32_t>(i);
    selection.Offer(user, false, points[i]);
  }
  std::vector<std::size_t> order;
  std::int32_t previous = 0;
  selection.ForEachBestFirst([&](const ListRow& row) {
    std::size_t at = std::stoul(std::string(row.name()));
    EXPECT_EQ(row.points, points.at(at)) << "row " << order.size() + 1 << " kept stale figures";
    EXPECT_EQ(row.figures.calls, at)
        << "row " << order.size() + 1 << " kept another user's figures";
    // The first row has nothing before it, and previous is still a mere placeholder. Equal
    // neighbours fail too, since a value may be listed once only.
    if (!order.empty()) {
      EXPECT_TRUE(list == ListBulletin::kApex ? row.points < previous : row.points > previous)
          << "rows out of order at row " << order.size() + 1;
    }
    previous = row.points;
    order.push_back(at);
  });
  return order;
}

// The case of the bounds fixes the listable range: kMin + 1 to kMax - 1 for the top, kMin + 2 to
// kMax - 1 for the bottom.
TEST(ListSelection, TableOfBoards) {
  using Order = std::vector<std::size_t>;
  // top and bottom hold file positions, not points. For {1, 2, 3, 1, 2, 4} and two rows, the top
  // starts with 1 and 2, 3 evicts 1, the second 1 and 2 change nothing, and 4 evicts 2. That
  // leaves 4 and 3, at positions 5 and 2.
  struct Case {
    const char* what;
    std::vector<std::int32_t> points;
    int userstoshow;
    Order top, bottom;
  } cases[] = {
      {"ties: the first in file order keeps the value", {50, 50, 40}, 2, {0, 2}, {2, 0}},
      {"a later equal never displaces, also once full", {5, 9, 9, 5, 7}, 2, {1, 4}, {0, 4}},
      {"fewer distinct values than rows", {3, 3, 3, 1}, 5, {0, 3}, {3, 0}},
      {"rows fall and rise strictly", {7, 3, 9, 5}, 3, {2, 0, 3}, {1, 3, 0}},
      {"an evicted value never comes back", {1, 2, 3, 1, 2, 4}, 2, {5, 2}, {0, 1}},
      {"the bounds of both lists",
       {kMax, kMin, kMin + 1, kMax - 1, kMin + 2, 0},
       9,
       {3, 5, 4, 2},
       {4, 5, 3}},
      {"only bound values: nobody", {kMax, kMin}, 3, {}, {}},
      {"zero rows", {1, 2}, 0, {}, {}},
      {"negative rows", {1, 2}, -1, {}, {}},
      {"the most negative rows", {1, 2}, -32768, {}, {}},
      {"an empty board", {}, 99, {}, {}},
      {"the largest number of rows", {4, -4, 0, 4}, 32767, {0, 2, 1}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.points, ListBulletin::kApex, c.userstoshow), c.top) << "top: " << c.what;
    EXPECT_EQ(Select(c.points, ListBulletin::kDregs, c.userstoshow), c.bottom)
        << "bottom: " << c.what;
  }
}

TEST(ListSelection, MatchesRepeatedPassesOnRandomBoards) {
  std::mt19937 random(8);
  // Values on and next to the edges of both listable ranges.
  const std::int32_t specials[] = {kMax, kMax - 1, kMin, kMin + 1, kMin + 2, 0};
  for (int board = 0; board < 400; ++board) {
    // Narrow ranges give many ties; a few bound values are mixed in.
    const std::size_t users = random() % 300;
    // Halving the spread centres the points on 0: a spread of 5 gives -2 to 2.
    const std::int32_t spread = static_cast<std::int32_t>(1 + random() % 200);
    std::vector<std::int32_t> points(users);
    for (std::int32_t& p : points) {
      p = random() % 20 == 0 ? specials[random() % std::size(specials)]
                             : static_cast<std::int32_t>(random() % spread) - spread / 2;
    }
    // users + 1 asks for more rows than there are users, so the selection never fills up; the
    // small counts force evictions.
    for (int userstoshow : {-1, 0, 1, 2, 7, 99, static_cast<int>(users) + 1, 32767}) {
      for (ListBulletin list : {ListBulletin::kApex, ListBulletin::kDregs}) {
        EXPECT_EQ(Select(points, list, userstoshow),
                  testing::RepeatedPassesOrder(points, list, userstoshow))
            << "board " << board << ", " << users << " users, userstoshow " << userstoshow
            << (list == ListBulletin::kApex ? ", top" : ", bottom");
      }
    }
  }
}

}  // namespace
}  // namespace vexal
