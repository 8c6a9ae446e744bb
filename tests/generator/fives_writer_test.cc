/*
 * Writes the FIVES, WEEK FIVES and MONTH FIVES bulletins into a string and compares them with the
 * expected bytes. A board of users is first offered to the tables; the writer then gets these with
 * the kind, the colours and the totals, which are either all-time or those of a period. Two
 * bulletins are compared whole, one from a varied board and one with empty tables. The other tests
 * look at the title, at colour slots left empty and at the fixed size of the page.
 */
#include "generator/fives/fives_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bulletin_lines.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/tagged_colors.h"

namespace vexal {
namespace {

using std::string_literals::operator""s;
using testing::TaggedConfig;

// The left half of a row whose left table has run out: 3 columns of rank, 23 of name and 14 of
// figure make 40, so the right half stays in its place.
#define BLANKS40 "                                        "

struct User {
  std::string name;
  UserFigures figures;
};

// The order of the board is the file order, so it decides which of two equal figures ranks first.
FivesTables TablesOf(const std::vector<User>& board) {
  FivesTables tables;
  for (const User& user : board) tables.Offer(user.name, user.figures);
  return tables;
}

// The configuration is used for its colour slots only; the rest of the text comes from the other
// arguments, so a test can vary one of them at a time.
std::string Bulletin(const BulletinKind& kind, const Confrec& config, const FivesTotals& totals,
                     const FivesTables& tables) {
  testing::StringSink sink;
  TextOut out(sink);
  WriteFivesBulletin(out, kind, ColorsOf(config), totals, tables);
  return sink.text;
}

// Day and month of one digit, hour and minute below 10: the bulletin shows 5.3.2026 without zeros
// in front but 07.09 with them.
const ClockReading kWhen{5, 3, 2026, 7, 9};

// A board whose tables show every shape of a block: full tables on both
// sides, a left table longer than the right one and the other way round, an
// empty table beside a short one; equal figures, 10-digit figures in both
// cells, a name of 30 bytes, control bytes and a NUL in a name.
const std::vector<User> kBoard = {
    {"Kira Osk",
     {.calls = 1500,
      .msgsleft = 740,
      .filesdown = 4294967295u,
      .kbup = 210000,
      .kbdown = 4294967295u}},
    {"Thirty-byte-name-of-the-layout", {.calls = 1200, .filesdown = 160, .kbdown = 98000}},
    {"\x1b[2J\x01"
     "Esc\x7f",
     {.calls = 900, .msgsleft = 12, .filesdown = 4294967294u, .kbdown = 1}},
    {"Ann\0Hidden"s, {.calls = 900, .filesdown = 7, .kbdown = 2}},
    {"Bob", {.calls = 30, .filesdown = 6, .kbup = 5, .kbdown = 3}},
    {"Cy", {.calls = 30, .kbup = 1}},  // a tie with the last row of a full table
};

// Two users have 900 calls and stay in board order; "Cy" equals the fifth row's 30 calls but comes
// later and is left out. Control bytes show as "?", and "Ann" ends at its NUL. Nobody has files
// up, so the three KB rows beside that table follow 40 blanks, and two lines with only the end
// colour fill the block to five rows.
TEST(FivesWriter, TheWholeFivesBulletin) {
  // One line of the bulletin per line here.
  // clang-format off
  const std::string expected =
      LINE LIST_RULE CRLF
      BOLD_WHITE "                     FIVES v1.0beta by VEXAL bulletins                         " CRLF
      LINE LIST_RULE CRLF
      CRLF
      "    " BOLD_CYAN "Total users: " BOLD_GREEN "6    " BOLD_CYAN "Users rejected: " BOLD_GREEN
          "2    " BOLD_CYAN "Last updated:" BOLD_GREEN " 5.3.2026, 07.09" CRLF
      CRLF
      CALLS "Most calls                              " MSG "Most messages" END CRLF
      RANK "1. " NAME "Kira Osk               " CALLS "1500          "
          RANK "1. " NAME "Kira Osk               " MSG "740       " END CRLF
      RANK "2. " NAME "Thirty-byte-name-of-th " CALLS "1200          "
          RANK "2. " NAME "?[2J?Esc?              " MSG "12        " END CRLF
      RANK "3. " NAME "?[2J?Esc?              " CALLS "900           " END CRLF
      RANK "4. " NAME "Ann                    " CALLS "900           " END CRLF
      RANK "5. " NAME "Bob                    " CALLS "30            " END CRLF
      FUP "Most files up                           " BUP "Most KB up" END CRLF
      BLANKS40 RANK "1. " NAME "Kira Osk               " BUP "210000    " END CRLF
      BLANKS40 RANK "2. " NAME "Bob                    " BUP "5         " END CRLF
      BLANKS40 RANK "3. " NAME "Cy                     " BUP "1         " END CRLF
      END CRLF
      END CRLF
      FDOWN "Most files down                         " BDOWN "Most KB down" END CRLF
      RANK "1. " NAME "Kira Osk               " FDOWN "4294967295    "
          RANK "1. " NAME "Kira Osk               " BDOWN "4294967295" END CRLF
      RANK "2. " NAME "?[2J?Esc?              " FDOWN "4294967294    "
          RANK "2. " NAME "Thirty-byte-name-of-th " BDOWN "98000     " END CRLF
      RANK "3. " NAME "Thirty-byte-name-of-th " FDOWN "160           "
          RANK "3. " NAME "Bob                    " BDOWN "3         " END CRLF
      RANK "4. " NAME "Ann                    " FDOWN "7             "
          RANK "4. " NAME "Ann                    " BDOWN "2         " END CRLF
      RANK "5. " NAME "Bob                    " FDOWN "6             "
          RANK "5. " NAME "?[2J?Esc?              " BDOWN "1         " END CRLF;
  // clang-format on
  EXPECT_EQ(Bulletin(kFives, TaggedConfig(), AllTimeTotals{{6, 2}, kWhen}, TablesOf(kBoard)),
            expected);
}

// Empty tables still take their five lines each, so the height does not depend on the board: 6
// lines of head and three blocks of 1 + 5 make 24.
TEST(FivesWriter, APeriodBulletinWithNobodyActive) {
  // clang-format off
  const std::string expected =
      LINE LIST_RULE CRLF
      BOLD_WHITE "                     WEEK FIVES v1.0beta by VEXAL bulletins                    " CRLF
      LINE LIST_RULE CRLF
      CRLF
      "    " BOLD_CYAN "Active users: " BOLD_GREEN "0    " BOLD_CYAN "Since:" BOLD_GREEN
          " 26.2.2026    " BOLD_CYAN "Last updated:" BOLD_GREEN " 5.3.2026, 07.09" CRLF
      CRLF
      CALLS "Most calls                              " MSG "Most messages" END CRLF
      END CRLF END CRLF END CRLF END CRLF END CRLF
      FUP "Most files up                           " BUP "Most KB up" END CRLF
      END CRLF END CRLF END CRLF END CRLF END CRLF
      FDOWN "Most files down                         " BDOWN "Most KB down" END CRLF
      END CRLF END CRLF END CRLF END CRLF END CRLF;
  // clang-format on
  const PeriodTotals totals{.active_users = 0, .since = {26, 2, 2026, 0, 0}, .when = kWhen};
  // The start of the period is given with a time of 0.00, but the bulletin shows its date only.
  EXPECT_EQ(Bulletin(kWeekFives, TaggedConfig(), totals, FivesTables{}), expected);
}

// The title starts in the same column for each kind, and the blanks behind it shrink as the name
// grows. Its white is not one of the configured colours, so it appears even with an empty
// configuration.
TEST(FivesWriter, TheTitleLineOfEachKind) {
  const struct {
    const BulletinKind& kind;
    std::string line;
  } cases[] = {
      {kFives, BOLD_WHITE
       "                     FIVES v1.0beta by VEXAL bulletins                         " CRLF},
      {kWeekFives, BOLD_WHITE
       "                     WEEK FIVES v1.0beta by VEXAL bulletins                    " CRLF},
      {kMonthFives, BOLD_WHITE
       "                     MONTH FIVES v1.0beta by VEXAL bulletins                   " CRLF},
  };
  for (const auto& c : cases) {
    const std::string text = Bulletin(c.kind, Confrec{}, AllTimeTotals{}, FivesTables{});
    // The title is the second line: the search skips the first CR LF, and the + 2 below keeps the
    // title's own line end in the comparison.
    const std::size_t start = text.find(CRLF) + 2;
    EXPECT_EQ(text.substr(start, text.find(CRLF, start) + 2 - start), c.line) << c.kind.name;
  }
}

TEST(FivesWriter, EmptyColorSlotsWriteNothing) {
  // A value-initialised configuration, in which each colour slot is an empty text.
  const std::string text =
      Bulletin(kFives, Confrec{}, AllTimeTotals{{6, 2}, kWhen}, TablesOf(kBoard));
  const std::vector<std::string> expected_lines = {
      "Most calls                              Most messages" CRLF,
      "1. Kira Osk               1500          1. Kira Osk               740       " CRLF,
  };
  std::string expected;
  for (const std::string& line : expected_lines) expected += line;
  // The comparison begins at the first heading because the lines above it carry fixed colours,
  // which are written whatever the slots hold.
  const std::size_t block = text.find("Most calls");
  // substr throws if it is given npos as its start, so a missing heading has to end the test here.
  ASSERT_NE(block, std::string::npos);
  EXPECT_EQ(text.substr(block, expected.size()), expected);
  // The rule is 79 columns and its line end 2 bytes; a colour before or behind the rule would
  // shift the text.
  EXPECT_EQ(text.substr(0, 79 + 2), LIST_RULE CRLF);
}

// The widest bulletins: every table full of 10-digit figures and names wider
// than their cell, the totals lines at the most that a board of 32767 users
// shows within 79 columns, and colour escapes in every slot. Each is exactly
// 24 lines, every one of them ends with CR LF, and none is wider than 79
// columns (escapes take none); the title line is exactly 79.
TEST(FivesWriter, EveryBulletinIs24LinesOfAtMost79Columns) {
  // Each slot gets a 7-byte escape, so that a writer that counted escapes as columns would pad its
  // lines wrongly and miss the widths checked below.
  Confrec config;
  for (ColorField* slot :
       {&config.rankcolor, &config.namecolor, &config.callscolor, &config.fdowncolor,
        &config.bdowncolor, &config.fupcolor, &config.bupcolor, &config.msgcolor,
        &config.pointscolor, &config.linecolor, &config.endcolor}) {
    SetFieldText(*slot, "\x1b[1;33m");
  }
  std::vector<User> board;
  // Six users for five rows: the figures fall from 4294967295 to 4294967290, all of ten digits, so
  // the tables are full and the sixth user is turned away.
  for (std::uint32_t i = 0; i < 6; ++i) {
    const std::uint32_t figure = 4294967295u - i;
    board.push_back({std::string(30, static_cast<char>('A' + i)),
                     {figure, figure, figure, figure, figure, figure}});
  }
  const FivesTables tables = TablesOf(board);
  // Two digits in each of day, month, hour and minute, the longest form that a date and time can
  // take here.
  const ClockReading widest{31, 12, 2026, 23, 59};
  const struct {
    const BulletinKind& kind;
    FivesTotals totals;
  } cases[] = {
      {kFives, AllTimeTotals{{32767, 99}, widest}},
      {kWeekFives, PeriodTotals{.active_users = 32767, .since = widest, .when = widest}},
      {kMonthFives, PeriodTotals{.active_users = 32767, .since = widest, .when = widest}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind.name);
    const std::string text = Bulletin(c.kind, config, c.totals, tables);
    // The loop below relies on this. Without a CR LF at the end, find would return npos, and npos
    // + 2 wraps round to 1, so the loop would start over without end.
    ASSERT_TRUE(text.ends_with(CRLF));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find(CRLF, start);
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lines are split at CR LF pairs, so a lone CR or LF would still be inside one of them and
      // is caught here.
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << "line " << i + 1;
      EXPECT_LE(testing::Plain(lines[i]).size(), 79u) << "line " << i + 1;
    }
    EXPECT_EQ(testing::Plain(lines[1]).size(), 79u) << "the title line";
    // The figures are chosen to fill the line in both forms: 32767 users with 99 rejected, or
    // 32767 active with a ten-character start date, each come to 79. A longer label or one more
    // digit would break the limit.
    EXPECT_EQ(testing::Plain(lines[4]).size(), 79u) << "the totals line";
    EXPECT_EQ(testing::Plain(lines[7]).size(), 40u + 36u) << "a full row";
  }
}

}  // namespace
}  // namespace vexal
