/*
 * Checks that a table of five keeps the records with the highest figures, in file order where
 * figures are equal, and takes none with a figure of 0. Boards are offered record by record in
 * file order, and the rows left at the end are turned into pairs of name and figure to compare.
 * Written-out boards go through all six tables at once, and a board of two shows that each table
 * reads its own figure. Random boards are then compared with a plain sort.
 */
#include "generator/fives/fives_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vexal {
namespace {

// Drives the loop over the tables below; a figure missing here would leave its table unchecked for
// the written-out boards.
constexpr FivesFigure kAllFigures[] = {FivesFigure::kCalls,     FivesFigure::kMessages,
                                       FivesFigure::kFilesUp,   FivesFigure::kKbUp,
                                       FivesFigure::kFilesDown, FivesFigure::kKbDown};

/// A record offered to the tables: its name and one figure, which it has in
/// all six fields.
struct Offered {
  std::string name;
  std::uint32_t figure;
};

// With one figure in all six fields each table must show the same rows, so one expected list per
// board serves six checks.
UserFigures AllSix(std::uint32_t figure) {
  return {.calls = figure,
          .msgsleft = figure,
          .filesup = figure,
          .filesdown = figure,
          .kbup = figure,
          .kbdown = figure};
}

using Rows = std::vector<std::pair<std::string, std::uint32_t>>;

// Keeps the order and the number of rows, so that comparing two results also checks the ranking
// and the length.
Rows RowsOf(const FivesTable& table) {
  Rows rows;
  for (const FivesRow& row : table.rows()) rows.emplace_back(row.name(), row.figure);
  return rows;
}

TEST(FivesTables, TableOfBoards) {
  const std::string name30 = "Thirty-byte-name-of-the-layout";  // the 273 layout's whole field
  struct Case {
    const char* what;
    std::vector<Offered> board;
    Rows rows;
  } cases[] = {
      {"no user at all", {}, {}},
      {"nobody with the figure above 0", {{"a", 0}, {"b", 0}}, {}},
      {"fewer than five users with the figure",
       {{"a", 0}, {"b", 3}, {"c", 0}, {"d", 7}},
       {{"d", 7}, {"b", 3}}},
      {"ties in file order, a later equal never enters a full table",
       {{"a", 5}, {"b", 9}, {"c", 5}, {"d", 9}, {"e", 5}, {"f", 1}, {"g", 5}},
       {{"b", 9}, {"d", 9}, {"a", 5}, {"c", 5}, {"e", 5}}},
      {"a later higher figure enters after its equals and the last row leaves",
       {{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}, {"f", 3}, {"g", 9}},
       {{"g", 9}, {"a", 5}, {"b", 4}, {"c", 3}, {"f", 3}}},
      {"rising figures: each record enters first",
       {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}},
       {{"g", 7}, {"f", 6}, {"e", 5}, {"d", 4}, {"c", 3}}},
      {"two records of one name are two rows",
       {{"Ann", 4}, {"Bob", 2}, {"Ann", 3}},
       {{"Ann", 4}, {"Ann", 3}, {"Bob", 2}}},
      {"10-digit figures of the 273 layout",
       {{"a", 4294967295u}, {"b", 1}, {"c", 4294967294u}, {"d", 4294967295u}},
       {{"a", 4294967295u}, {"d", 4294967295u}, {"c", 4294967294u}, {"b", 1}}},
      {"a name of 30 bytes keeps the 22 that a name cell shows",
       {{name30, 1}},
       {{"Thirty-byte-name-of-th", 1}}},
  };
  for (const Case& c : cases) {
    FivesTables tables;
    // The order of the calls is the file order that decides ties. For a5 b4 c3 d2 e1 f3 g9 the
    // table is full after e; f goes behind its equal c and pushes e out, then g goes to the top
    // and pushes d out, which leaves g a b c f.
    for (const Offered& user : c.board) tables.Offer(user.name, AllSix(user.figure));
    for (FivesFigure figure : kAllFigures) {
      EXPECT_EQ(RowsOf(tables.table(figure)), c.rows)
          << c.what << ", table " << static_cast<int>(figure);
    }
  }
}

TEST(FivesTables, EachTableRanksItsOwnFigure) {
  // One user's figures rise from 1 to 6 and the other's fall from 6 to 1, so each field holds a
  // different pair. A table that read another field would show other figures, even where the order
  // of the two came out the same.
  FivesTables tables;
  tables.Offer("one",
               {.calls = 1, .msgsleft = 2, .filesup = 3, .filesdown = 4, .kbup = 5, .kbdown = 6});
  tables.Offer("two",
               {.calls = 6, .msgsleft = 5, .filesup = 4, .filesdown = 3, .kbup = 2, .kbdown = 1});
  const struct {
    FivesFigure figure;
    Rows rows;
  } cases[] = {
      {FivesFigure::kCalls, {{"two", 6}, {"one", 1}}},
      {FivesFigure::kMessages, {{"two", 5}, {"one", 2}}},
      {FivesFigure::kFilesUp, {{"two", 4}, {"one", 3}}},
      {FivesFigure::kKbUp, {{"one", 5}, {"two", 2}}},
      {FivesFigure::kFilesDown, {{"one", 4}, {"two", 3}}},
      {FivesFigure::kKbDown, {{"one", 6}, {"two", 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowsOf(tables.table(c.figure)), c.rows) << "table " << static_cast<int>(c.figure);
  }
}

// The rule restated as a stable sort of the whole board: the records above 0,
// highest first, equal figures in file order, the first five.
TEST(FivesTables, AgreeWithAStableSortOnRandomBoards) {
  // A fixed seed, and remainders instead of a library distribution, give the same boards with each
  // standard library, so a failing board number can be run again.
  std::mt19937 random(27);
  for (int board = 0; board < 300; ++board) {
    const std::size_t users = random() % 40;
    // Figures run from 0 to spread - 1. A spread of 1 gives a board of zeros, for which the table
    // must stay empty.
    const std::uint32_t spread = 1 + random() % 12;  // few values: many ties
    std::vector<Offered> offered;
    FivesTable table;
    for (std::size_t i = 0; i < users; ++i) {
      // The name is the position in the file, which tells records with equal figures apart and so
      // makes a wrong order among ties visible.
      offered.push_back({std::to_string(i), static_cast<std::uint32_t>(random() % spread)});
      table.Offer(offered.back().name, offered.back().figure);
    }
    std::vector<Offered> sorted;
    std::copy_if(offered.begin(), offered.end(), std::back_inserter(sorted),
                 [](const Offered& o) { return o.figure > 0; });
    // Compares figures only; the stable sort keeps equal ones in file order, which std::sort would
    // not promise.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Offered& a, const Offered& b) { return a.figure > b.figure; });
    Rows expected;
    for (std::size_t i = 0; i < std::min<std::size_t>(sorted.size(), 5); ++i) {
      expected.emplace_back(sorted[i].name, sorted[i].figure);
    }
    EXPECT_EQ(RowsOf(table), expected) << "board " << board;
  }
}

}  // namespace
}  // namespace vexal
