/*
 * Checks the APEX and DREGS lists along the whole way from a user file to the finished bulletin
 * and its log lines. Each test makes up users and hands them to BuildOver or BuildOverFile, which
 * write the file, read the board, build one list into strings and parse the rows back out. The
 * tests then compare rows, log text or the counts in the header with what they expect. The random
 * test works out its expectations separately, from repeated passes over the points and from
 * RepeatedPassesLog. A run has its own directory and its own copy of the configuration, so runs
 * share no state.
 */
#include "generator/lists/list_bulletin.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>

#include "common/unique_fd.h"
#include "generator/board_reading.h"
#include "generator/lists/list_writer.h"
#include "tests/generator/repeated_passes.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/list_rows.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::UserWithCalls;

// Both fields count in a comparison, so the right name with the wrong points fails. A failed
// expectation prints a row as Ann(50).
struct Listed {
  std::string name;
  long points;
  friend bool operator==(const Listed&, const Listed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Listed& l) {
    return os << l.name << "(" << l.points << ")";
  }
};

// The rows are parsed out of the bulletin text, not taken from the reading, so they show what was
// really written.
struct ListRun {
  std::string bulletin;
  std::string log;
  std::vector<Listed> rows;
};

/// Builds one list from a reading of `user_file`, whose records have
/// `records`, with empty colours and one point per call, and reads the rows
/// back out of the bulletin.
ListRun BuildOverFile(const std::string& user_file, UserrecLayout records, ListBulletin list,
                      std::int16_t userstoshow, Confrec config = {}) {
  // Declared before fd, so it is destroyed after it.
  testing::TempDir dir;
  testing::WriteFile(dir.File("users.dat"), user_file);
  UniqueFd fd(::open(dir.File("users.dat").c_str(), O_RDONLY));
  // ASSERT_TRUE would not compile here, because it returns without a value and this function
  // returns a ListRun. A failed open is recorded and the run goes on.
  EXPECT_TRUE(fd.valid());
  // config is a copy, so a test can pass one configuration to several runs. The row count and the
  // weight are set before ReadBoard, which already takes the configuration.
  config.userstoshow = userstoshow;
  // Only an exact 0 is replaced: huge and negative weights pass through, but no test can get a
  // weight of 0 for calls from this helper.
  if (config.callpoints == 0.0f) config.callpoints = 1.0f;
  UserScan scan(fd.get(), records);
  // One reading carries both lists; BuildList is given the one asked for.
  const BoardReading reading = ReadBoard(scan, config, {});
  testing::StringSink bulletin_sink, log_sink;
  TextOut bulletin(bulletin_sink), log(log_sink);
  const BulletinColors colors = ColorsOf(config);
  BuildList(list == ListBulletin::kApex ? reading.apex : reading.dregs,
            ClockReading{5, 3, 2026, 7, 9}, {config, colors, bulletin, log, records});

  ListRun run{bulletin_sink.text, log_sink.text, {}};
  // The parser needs the configuration the list was built with, since the colours in the text come
  // from it.
  for (const testing::ListedRow& row : testing::ParseListRows(run.bulletin, config)) {
    run.rows.push_back({row.name, row.points});
  }
  return run;
}

/// BuildOverFile over an older user file of `users`.
ListRun BuildOver(const std::vector<testing::User>& users, ListBulletin list,
                  std::int16_t userstoshow, Confrec config = {}) {
  return BuildOverFile(testing::UserFile(users), UserrecLayout::kOlder, list, userstoshow, config);
}

constexpr ListBulletin kApex = ListBulletin::kApex;
constexpr ListBulletin kDregs = ListBulletin::kDregs;

// Users are offered in file order and the first holder of a value wins in both directions. With
// Ann 50, Bob 50 and Cid 40, DREGS is therefore Cid, Ann and not Cid, Bob: it is not APEX read
// from the other end of the file.
TEST(ListBulletin, TiesInBothDirections) {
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
  for (const Case& c : cases) {
    EXPECT_EQ(BuildOver(c.users, kApex, c.userstoshow).rows, c.top) << c.what;
    EXPECT_EQ(BuildOver(c.users, kDregs, c.userstoshow).rows, c.bottom) << c.what;
  }
}

// The count is logged before the first row and again after each one, so two rows give three
// usercounter lines, 0 to 2. The header line comes after the first of them.
TEST(ListBulletin, LogBlockOfAFullList) {
  ListRun run = BuildOver({UserWithCalls("A", 1), UserWithCalls("B", 2)}, kApex, 2);
  EXPECT_EQ(run.log, "confrec.userstoshow=2" CRLF "usercounter=0" CRLF "APEX header written" CRLF
                     "User added to bulletin" CRLF "usercounter=1" CRLF
                     "User added to bulletin" CRLF "usercounter=2" CRLF "APEX footer written" CRLF);
}

TEST(ListBulletin, FewerDistinctPointsThanRowsEndTheList) {
  // Two users of distinct points, five rows asked for: the list ends after
  // two rows and the last usercounter is 2.
  ListRun run = BuildOver({UserWithCalls("A", 1), UserWithCalls("B", 2)}, kDregs, 5);
  EXPECT_EQ(run.rows, (std::vector<Listed>{{"A", 1}, {"B", 2}}));
  // Apart from the list's name, this differs from the block of a full list of two only in the
  // first line, which keeps the 5 asked for.
  EXPECT_EQ(run.log,
            "confrec.userstoshow=5" CRLF "usercounter=0" CRLF "DREGS header written" CRLF
            "User added to bulletin" CRLF "usercounter=1" CRLF "User added to bulletin" CRLF
            "usercounter=2" CRLF "DREGS footer written" CRLF);
}

// The slot holds "A" and the user is "a", so this also needs the exclusion to ignore case. The
// rejected user still counts in the total, hence 1 and 1.
TEST(ListBulletin, NobodyListableStillWritesTheHeader) {
  Confrec config;
  SetFieldText(config.excluded[0], "A");
  ListRun run = BuildOver({UserWithCalls("a", 1)}, kApex, 3, config);
  EXPECT_TRUE(run.rows.empty());
  EXPECT_EQ(run.log, "confrec.userstoshow=3" CRLF "usercounter=0" CRLF "APEX header written" CRLF
                     "APEX footer written" CRLF);
  EXPECT_NE(run.bulletin.find("Total users: " BOLD_GREEN "1    " BOLD_CYAN
                              "Users rejected: " BOLD_GREEN "1    "),
            std::string::npos);
  EXPECT_NE(run.bulletin.find("Points given:"), std::string::npos);
}

TEST(ListBulletin, ZeroOrNegativeUserstoshowWritesOnlyTheFooter) {
  for (std::int16_t userstoshow : {0, -1, -32768}) {
    ListRun run = BuildOver({UserWithCalls("A", 1)}, kApex, userstoshow);
    // The bulletin is compared from its very first byte, so a header in front of the footer would
    // fail.
    std::string footer_start = CRLF "                               " BOLD_RED "Points given:";
    EXPECT_EQ(run.bulletin.substr(0, footer_start.size()), footer_start) << userstoshow;
    EXPECT_EQ(run.log, "confrec.userstoshow=" + std::to_string(userstoshow) +
                           CRLF "usercounter=0" CRLF "APEX footer written" CRLF)
        << userstoshow;
  }
}

TEST(ListBulletin, StartBoundsAreNeverListed) {
  // 1 call at 2147483520 plus 127 messages at 1 make 2147483647 points; the
  // same with the signs turned make -2147483647. Neither list shows its own
  // bound, and a sum beyond the 32-bit range shows in neither.
  Confrec config;
  // This is 2^31 - 128, the largest float below 2^31. Floats are 128 apart there, so the last 127
  // points have to come from messages.
  config.callpoints = 2147483520.0f;
  config.msgpoints = 1.0f;
  testing::User top_bound = UserWithCalls("Max", 1);
  top_bound.msgsleft = 127;
  // A user of 0 points who must show in every run below; without him an empty list could pass for
  // a correct one.
  testing::User plain = UserWithCalls("Mid", 0);
  EXPECT_EQ(BuildOver({top_bound, plain}, kApex, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));

  config.callpoints = -2147483520.0f;
  config.msgpoints = -1.0f;
  EXPECT_EQ(BuildOver({top_bound, plain}, kDregs, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));

  // One call now goes far beyond the 32-bit range, and the user must vanish from both lists
  // instead of being clamped to a listable value.
  config.callpoints = std::numeric_limits<float>::max();
  config.msgpoints = 0.0f;
  EXPECT_EQ(BuildOver({top_bound, plain}, kApex, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));
  EXPECT_EQ(BuildOver({top_bound, plain}, kDregs, 3, config).rows,
            (std::vector<Listed>{{"Mid", 0}}));
}

TEST(ListBulletin, DregsSkipsItsBuiltinNameBeforeTheExclusionTest) {
  Confrec config;
  std::string builtin_upper(kDregsBuiltinName);
  for (char& ch : builtin_upper) ch = static_cast<char>(std::toupper(ch));
  SetFieldText(config.excluded[2], kDregsBuiltinName);
  // The built-in name has the fewer points, so it would head DREGS if it were not skipped.
  const std::vector<testing::User> users = {UserWithCalls(builtin_upper, 1),
                                            UserWithCalls("Other", 2)};
  const char* counts = "Total users: " BOLD_GREEN "2    " BOLD_CYAN "Users rejected: " BOLD_GREEN;

  ListRun dregs = BuildOver(users, kDregs, 2, config);
  EXPECT_EQ(dregs.rows, (std::vector<Listed>{{"Other", 2}}));
  // The skipped record stays in the total of 2 but is not among the rejected, although a slot
  // names it too. That shows which test comes first.
  EXPECT_NE(dregs.bulletin.find(std::string(counts) + "0    "), std::string::npos);

  // APEX has no such test: the same record is rejected there by its slot.
  ListRun apex = BuildOver(users, kApex, 2, config);
  EXPECT_EQ(apex.rows, (std::vector<Listed>{{"Other", 2}}));
  EXPECT_NE(apex.bulletin.find(std::string(counts) + "1    "), std::string::npos);
  // With the slot gone the same record is listed, so only the slot kept it out of APEX above.
  for (auto& slot : config.excluded) SetFieldText(slot, "nobody");
  EXPECT_EQ(BuildOver(users, kApex, 2, config).rows,
            (std::vector<Listed>{{"Other", 2}, {builtin_upper, 1}}));
}

/// A log line of the program, "\n" stored as CR LF.
std::string LogLine(std::string_view line) {
  // Drops the last character without looking at it, so the line must end in "\n".
  return std::string(line.substr(0, line.size() - 1)) + CRLF;
}

/// The log block of a list as the old algorithm of repeated passes wrote it:
/// a count before each pass, the header after the first, a line after each
/// row; a pass that chooses nobody ends the list.
std::string RepeatedPassesLog(const ListLayout& layout, int userstoshow, std::size_t rows) {
  std::string log = "confrec.userstoshow=" + std::to_string(userstoshow) + CRLF;
  // The order of the two exits matters. With userstoshow 0 the first one leaves before the header
  // line; with 5 asked for and no rows the second leaves after it. Five asked for and two rows
  // give the counts 0, 1 and 2.
  for (int usercounter = 0;; ++usercounter) {
    log += "usercounter=" + std::to_string(usercounter) + CRLF;
    if (usercounter >= userstoshow) break;
    if (usercounter == 0) log += LogLine(layout.header_written);
    if (static_cast<std::size_t>(usercounter) == rows) break;
    log += "User added to bulletin" CRLF;
  }
  return log + LogLine(layout.footer_written);
}

TEST(ListBulletin, MatchesRepeatedPassesOnRandomBoards) {
  // Calls from a narrow range give ties; some users carry an excluded name or
  // the built-in DREGS name. The 273-byte boards add deleted accounts and
  // 32-bit calls at and beyond the points' range.
  constexpr std::uint32_t kWide[] = {2147483647u, 2147483648u, 4294967295u, 2147483646u};
  // The fixed seed gives the same boards on every run. An added or moved draw changes all boards
  // after it.
  std::mt19937 random(8);
  Confrec config;
  SetFieldText(config.excluded[1], "Gone");
  for (int board = 0; board < 60; ++board) {
    const UserrecLayout records = board % 3 == 2 ? UserrecLayout::kCurrent : UserrecLayout::kOlder;
    std::vector<testing::CurrentUser> accounts(random() % 120);
    // The calls run from 0 to spread - 1, so a spread of 1 gives a board where nearly everybody
    // ties at 0.
    const unsigned spread = 1 + random() % 60;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      // One user in sixteen on average gets each special kind. Kinds 2 and 3 are special only on
      // the kCurrent boards and ordinary users elsewhere.
      const unsigned kind = random() % 16;
      const std::string name = kind == 0   ? std::string("GONE")
                               : kind == 1 ? std::string(kDregsBuiltinName)
                                           : "U" + std::to_string(i);
      std::uint32_t calls = random() % spread;
      if (records == UserrecLayout::kCurrent && kind == 2) calls = kWide[random() % 4];
      accounts[i].user = UserWithCalls(name, calls);
      if (records == UserrecLayout::kCurrent && kind == 3) {
        accounts[i].state = static_cast<unsigned char>(2 + random() % 2);
      }
    }
    std::string user_file;
    if (records == UserrecLayout::kCurrent) {
      user_file = testing::CurrentUserFile(accounts);
    } else {
      std::vector<testing::User> users;
      for (const testing::CurrentUser& a : accounts) users.push_back(a.user);
      user_file = testing::UserFile(users);
    }

    for (const ListLayout* layout : {&kApexLayout, &kDregsLayout}) {
      std::vector<std::int32_t> points;
      std::vector<const testing::User*> listable;
      int total = 0, rejected = 0;
      for (const testing::CurrentUser& a : accounts) {
        // Deleted accounts, states 2 and 3, drop out before the total is counted; built-in and
        // excluded names drop out after it.
        if (a.state == 2 || a.state == 3) continue;
        ++total;
        const std::string& name = a.user.username;
        if (layout->list == ListBulletin::kDregs && name == kDregsBuiltinName) continue;
        if (name == "GONE") {
          ++rejected;
          continue;
        }
        // listable and points grow together, so a position in one is valid in the other.
        listable.push_back(&a.user);
        // Calls beyond the range become the lowest value, which neither list shows. Of the wide
        // values only 2147483646 can be listed.
        points.push_back(a.user.calls > 2147483647u ? std::numeric_limits<std::int32_t>::min()
                                                    : static_cast<std::int32_t>(a.user.calls));
      }
      const std::string totals = "Total users: " BOLD_GREEN + std::to_string(total) +
                                 "    " BOLD_CYAN "Users rejected: " BOLD_GREEN +
                                 std::to_string(rejected) + "    ";
      for (int userstoshow : {-2, 0, 1, 5, 99, 32767}) {
        std::vector<Listed> expected;
        for (std::size_t at : testing::RepeatedPassesOrder(points, layout->list, userstoshow)) {
          // At one point per call, the calls of any listed user are also his points.
          expected.push_back({listable[at]->username, static_cast<long>(listable[at]->calls)});
        }
        ListRun run = BuildOverFile(user_file, records, layout->list,
                                    static_cast<std::int16_t>(userstoshow), config);
        const std::string what = "board " + std::to_string(board) + ", " + layout->footer_written +
                                 "userstoshow " + std::to_string(userstoshow);
        EXPECT_EQ(run.rows, expected) << what;
        EXPECT_EQ(run.log, RepeatedPassesLog(*layout, userstoshow, expected.size())) << what;
        // Without rows asked for there is no header, and so no totals to find.
        if (userstoshow > 0) {
          EXPECT_NE(run.bulletin.find(totals), std::string::npos) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vexal
