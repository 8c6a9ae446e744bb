/*
 * Each test writes a small user file to a temporary folder, runs the list builder over it and
 * checks what comes out. BuildOver is the shared path: it encodes the users, opens the file, scans
 * it into BuildList, and catches bulletin and log in two strings. The rows are then parsed back
 * from the bulletin text, so a change to the row columns breaks the parser here as well as the
 * program's layout. Tests vary the direction, the row limit and the config, and compare rows, log
 * or footer counts.
 */
#include "generator/ranked_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sstream>

#include "common/unique_fd.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::UserWithCalls;

// Equality compares name and points, so comparing two vectors of rows also checks their order. The
// stream operator lets a failed expectation print rows as Ann(50).
struct Listed {
  std::string name;
  long points;
  friend bool operator==(const Listed&, const Listed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Listed& l) {
    return os << l.name << "(" << l.points << ")";
  }
};

struct ListRun {
  std::string bulletin;
  std::string log;
  std::vector<Listed> rows;
};

/// Builds one list over `users` with empty colours and one point per call, and
/// reads the rows back out of the bulletin.
ListRun BuildOver(const std::vector<testing::User>& users, const ListLayout& layout,
                  std::int16_t userstoshow, Confrec config = {}) {
  // Declared before the descriptor, so it is destroyed after it and the folder outlives the open
  // file.
  testing::TempDir dir;
  testing::WriteFile(dir.File("users.dat"), testing::UserFile(users));
  UniqueFd fd(::open(dir.File("users.dat").c_str(), O_RDONLY));
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(fd.valid());
  config.userstoshow = userstoshow;
  // A zero call weight means the test did not choose one, so no test can ask for zero calls points
  // through this helper.
  if (config.callpoints == 0.0f) config.callpoints = 1.0f;
  UserScan scan(fd.get());
  testing::StringSink bulletin_sink, log_sink;
  TextOut bulletin(bulletin_sink), log(log_sink);
  BuildList(scan, layout, config, ColorsOf(config), ClockReading{5, 3, 2026, 7, 9}, bulletin, log);

  ListRun run{bulletin_sink.text, log_sink.text, {}};
  std::istringstream lines(run.bulletin);
  for (std::string line; std::getline(lines, line);) {
    // Rows begin with their rank, whose first digit is never 0. A blank CRLF line still holds its
    // carriage return after getline, and the digit test drops it too.
    if (line.empty() || line[0] < '1' || line[0] > '9') continue;
    // The name fills 23 columns from column 4. Trailing padding goes; for an all-blank name npos +
    // 1 wraps to 0 and erases everything.
    std::string name = line.substr(4, 23);
    name.erase(name.find_last_not_of(' ') + 1);
    // Points follow the last space, and stol stops at a trailing carriage return.
    std::string points = line.substr(line.find_last_of(' ') + 1);
    run.rows.push_back({name, std::stol(points)});
  }
  return run;
}

TEST(RankedList, TiesAcrossPassesInBothDirections) {
  struct Case {
    const char* what;
    std::vector<testing::User> users;
    std::int16_t userstoshow;
    std::vector<Listed> top, bottom;
  } cases[] = {
      {"equal points: only the first in file order is ever listed",
       {UserWithCalls("Ann", 50), UserWithCalls("Bob", 50), UserWithCalls("Cid", 40)},
       2,
       {{"Ann", 50}, {"Cid", 40}},
       {{"Cid", 40}, {"Ann", 50}}},
      {"points fall and rise strictly",
       {UserWithCalls("A", 7), UserWithCalls("B", 3), UserWithCalls("C", 9), UserWithCalls("D", 5)},
       3,
       {{"C", 9}, {"A", 7}, {"D", 5}},
       {{"B", 3}, {"D", 5}, {"A", 7}}},
      {"a tie at the bottom: the later user never shows, the next value follows",
       {UserWithCalls("Eve", 2), UserWithCalls("Fay", 1), UserWithCalls("Gus", 1),
        UserWithCalls("Hal", 3)},
       3,
       {{"Hal", 3}, {"Eve", 2}, {"Fay", 1}},
       {{"Fay", 1}, {"Eve", 2}, {"Hal", 3}}},
  };
  // Both directions run over the same users. In the last case Fay and Gus tie at 1: the bottom
  // list takes Fay, then needs more than 1, so Eve follows. The top list ends at Fay.
  for (const Case& c : cases) {
    EXPECT_EQ(BuildOver(c.users, kApexLayout, c.userstoshow).rows, c.top) << c.what;
    EXPECT_EQ(BuildOver(c.users, kDregsLayout, c.userstoshow).rows, c.bottom) << c.what;
  }
}

TEST(RankedList, LogBlockOfAFullList) {
  ListRun run = BuildOver({UserWithCalls("A", 1), UserWithCalls("B", 2)}, kApexLayout, 2);
  // The counter is logged once before any row and again after each one, so two rows give 0, 1 and
  // 2.
  EXPECT_EQ(run.log, "confrec.userstoshow=2" CRLF "usercounter=0" CRLF "APEX header written" CRLF
                     "User added to bulletin" CRLF "usercounter=1" CRLF
                     "User added to bulletin" CRLF "usercounter=2" CRLF "APEX footer written" CRLF);
}

TEST(RankedList, PassThatChoosesNobodyEndsTheList) {
  // Two users of distinct points, five rows asked for: the third pass finds
  // nobody, so the list ends after two rows and the last usercounter is 2.
  ListRun run = BuildOver({UserWithCalls("A", 1), UserWithCalls("B", 2)}, kDregsLayout, 5);
  EXPECT_EQ(run.rows, (std::vector<Listed>{{"A", 1}, {"B", 2}}));
  EXPECT_EQ(run.log,
            "confrec.userstoshow=5" CRLF "usercounter=0" CRLF "DREGS header written" CRLF
            "User added to bulletin" CRLF "usercounter=1" CRLF "User added to bulletin" CRLF
            "usercounter=2" CRLF "DREGS footer written" CRLF);
}

TEST(RankedList, FirstPassThatChoosesNobodyStillWritesTheHeader) {
  Confrec config;
  // The slot holds A while the user is named a, so the rejection also depends on matching without
  // regard to case.
  SetFieldText(config.excluded[0], "A");
  ListRun run = BuildOver({UserWithCalls("a", 1)}, kApexLayout, 3, config);
  EXPECT_TRUE(run.rows.empty());
  EXPECT_EQ(run.log, "confrec.userstoshow=3" CRLF "usercounter=0" CRLF "APEX header written" CRLF
                     "APEX footer written" CRLF);
  // A rejected user still counts towards the total, and both counts are padded to five columns.
  EXPECT_NE(run.bulletin.find("Total users: " BOLD_GREEN "1    " BOLD_CYAN
                              "Users rejected: " BOLD_GREEN "1    "),
            std::string::npos);
  EXPECT_NE(run.bulletin.find("Points given:"), std::string::npos);
}

TEST(RankedList, ZeroOrNegativeUserstoshowWritesOnlyTheFooter) {
  for (std::int16_t userstoshow : {0, -1, -32768}) {
    ListRun run = BuildOver({UserWithCalls("A", 1)}, kApexLayout, userstoshow);
    std::string footer_start = CRLF "                               " BOLD_RED "Points given:";
    // The footer must stand at position 0, which proves that no header or row came before it.
    EXPECT_EQ(run.bulletin.substr(0, footer_start.size()), footer_start) << userstoshow;
    EXPECT_EQ(run.log, "confrec.userstoshow=" + std::to_string(userstoshow) +
                           CRLF "usercounter=0" CRLF "APEX footer written" CRLF)
        << userstoshow;
  }
}

TEST(RankedList, StartBoundsAreNeverListed) {
  // 1 call at 2147483520 plus 127 messages at 1 make 2147483647 points; the
  // same with the signs turned make -2147483647. Neither list shows its own
  // bound, and a sum beyond the 32-bit range shows in neither.
  Confrec config;
  // This is the largest float below 2147483648, since floats there lie 128 apart. A call weight
  // alone therefore cannot reach the bound, and 127 messages supply the rest.
  config.callpoints = 2147483520.0f;
  config.msgpoints = 1.0f;
  testing::User top_bound = UserWithCalls("Max", 1);
  top_bound.msgsleft = 127;
  // A listable user in every run, so an empty list cannot pass for a correctly withheld bound.
  testing::User plain = UserWithCalls("Mid", 0);
  EXPECT_EQ(BuildOver({top_bound, plain}, kApexLayout, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));

  config.callpoints = -2147483520.0f;
  config.msgpoints = -1.0f;
  EXPECT_EQ(BuildOver({top_bound, plain}, kDregsLayout, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));

  // One call now overflows the 32-bit range, and the same config serves both directions.
  config.callpoints = std::numeric_limits<float>::max();
  config.msgpoints = 0.0f;
  EXPECT_EQ(BuildOver({top_bound, plain}, kApexLayout, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));
  EXPECT_EQ(BuildOver({top_bound, plain}, kDregsLayout, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));
}

TEST(RankedList, DregsSkipsItsBuiltinNameBeforeTheExclusionTest) {
  Confrec config;
  // The record carries the name in capitals while the slot keeps its own spelling, so both the
  // built-in test and the slot must ignore case.
  std::string builtin_upper(kDregsBuiltinName);
  for (char& ch : builtin_upper) ch = static_cast<char>(std::toupper(ch));
  SetFieldText(config.excluded[2], kDregsBuiltinName);
  const std::vector<testing::User> users = {UserWithCalls(builtin_upper, 1),
                                            UserWithCalls("Other", 2)};
  const char* counts = "Total users: " BOLD_GREEN "2    " BOLD_CYAN "Users rejected: " BOLD_GREEN;

  ListRun dregs = BuildOver(users, kDregsLayout, 2, config);
  EXPECT_EQ(dregs.rows, (std::vector<Listed>{{"Other", 2}}));
  // Zero rejected although a slot matches: the built-in test took the record first. It still
  // counts in the total of 2.
  EXPECT_NE(dregs.bulletin.find(std::string(counts) + "0    "), std::string::npos);

  // APEX has no such test: the same record is rejected there by its slot.
  ListRun apex = BuildOver(users, kApexLayout, 2, config);
  EXPECT_EQ(apex.rows, (std::vector<Listed>{{"Other", 2}}));
  EXPECT_NE(apex.bulletin.find(std::string(counts) + "1    "), std::string::npos);
  // With no slot matching, APEX lists the built-in name like any other user.
  for (auto& slot : config.excluded) SetFieldText(slot, "nobody");
  EXPECT_EQ(BuildOver(users, kApexLayout, 2, config).rows,
            (std::vector<Listed>{{"Other", 2}, {builtin_upper, 1}}));
}

}  // namespace
}  // namespace vexal
