/*
 * Pins the exact bytes that the list writer emits for a row, a header and a footer. The row tests
 * build a ListRow, pass it through RowText, which writes it into a string sink, and compare the
 * result with a literal. Tests that start from TaggedConfig expect the colour macros between the
 * cells, so a colour or a figure in the wrong place changes the text; those that start from an
 * empty Confrec see the cells alone. The tests share no state, so their order does not matter.
 */
#include "generator/lists/list_writer.h"

#include <gtest/gtest.h>

#include "common/version.h"
#include "generator/lists/credit.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/records.h"
#include "tests/support/tagged_colors.h"

namespace vexal {
namespace {

using testing::TaggedConfig;

// The parameters follow the printed columns: Row("Ann", 1, 2, 3, 4, 5, 6, 70) shows 1 to 6 from
// left to right and then 70 points. The points are taken as given, not worked out from the
// figures. Calls, files and messages are 16 bits wide here, so a test that needs more sets the
// figures itself.
ListRow Row(std::string_view name, std::uint16_t calls, std::uint16_t filesdown,
            std::uint32_t kbdown, std::uint16_t filesup, std::uint32_t kbup, std::uint16_t msgsleft,
            std::int32_t points) {
  ListRow row;
  row.set_name(name);
  row.figures.calls = calls;
  row.figures.filesdown = filesdown;
  row.figures.kbdown = kbdown;
  row.figures.filesup = filesup;
  row.figures.kbup = kbup;
  row.figures.msgsleft = msgsleft;
  row.points = points;
  return row;
}

// The text is taken while `out` still exists, so the row must have reached the sink by the time
// WriteListRow returns. The default is the older record layout, in which a figure wider than its
// cell gets no blank after it.
std::string RowText(const ListLayout& layout, const Confrec& config, int rank, const ListRow& row,
                    UserrecLayout records = UserrecLayout::kOlder) {
  testing::StringSink sink;
  TextOut out(sink);
  WriteListRow(out, layout, ColorsOf(config), rank, row, records);
  return sink.text;
}

TEST(ListWriter, RowsOfBothLayouts) {
  const Confrec tagged = TaggedConfig();
  // The name has 26 characters; its row shows the first 22 and a blank, which together fill the
  // name cell of 23 columns.
  const ListRow wide = Row("Twentytwo-Characters+X-cut", 40000, 65535, 4194303, 7, 12, 65535, -12);
  // The current layout's figures are 32 bits wide; points may be negative.
  ListRow largest;
  largest.set_name(std::string(kOlderUsernameWidth, 'W'));
  largest.figures.calls = largest.figures.filesdown = largest.figures.kbdown = 4294967295u;
  largest.figures.filesup = largest.figures.kbup = largest.figures.msgsleft = 4294967295u;
  // 2147483648 does not fit an int, so the literal has a wider type; negated, it is the smallest
  // 32-bit value and converts without loss.
  largest.points = -2147483648;
  ListRow zero;
  // The length is given because a string_view made from the bare literal would itself stop at the
  // NUL, and the bytes after it would not be tested.
  zero.set_name(std::string_view("Ann\0Bob", 7));  // the name shown ends at a NUL
  struct Case {
    const char* what;
    const ListLayout& layout;
    // Rank 9 takes two blanks and rank 10 one, so both fill four columns and the names line up.
    // Rank 123 pushes the rest of its row one column to the right.
    int rank;
    ListRow row;
    std::string expected;
  } cases[] = {
      {"APEX: a rank below 10 gets its filler blank", kApexLayout, 9,
       Row("Ann", 1, 2, 3, 4, 5, 6, 70),
       RANK "9.  " NAME "Ann                    " CALLS "1     " FDOWN "2      " BDOWN
            "3        " FUP "4      " BUP "5        " MSG "6     " PTS "70" END CRLF},
      {"APEX: rank 10 has none, wide figures are written whole", kApexLayout, 10, wide,
       RANK "10. " NAME "Twentytwo-Characters+X " CALLS "40000 " FDOWN "65535  " BDOWN
            "4194303  " FUP "7      " BUP "12       " MSG "65535 " PTS "-12" END CRLF},
      {"DREGS: its own widths of FDown, Fup and KBup", kDregsLayout, 9,
       Row("Ann", 1, 2, 3, 4, 5, 6, 70),
       RANK "9.  " NAME "Ann                    " CALLS "1     " FDOWN "2       " BDOWN
            "3        " FUP "4     " BUP "5       " MSG "6     " PTS "70" END CRLF},
      {"DREGS: figures wider than their fields", kDregsLayout, 123, wide,
       RANK "123. " NAME "Twentytwo-Characters+X " CALLS "40000 " FDOWN "65535   " BDOWN
            "4194303  " FUP "7     " BUP "12      " MSG "65535 " PTS "-12" END CRLF},
      {"largest figures, smallest points", kApexLayout, 32767, largest,
       RANK "32767. " NAME "WWWWWWWWWWWWWWWWWWWWWW " CALLS "4294967295" FDOWN "4294967295" BDOWN
            "4294967295" FUP "4294967295" BUP "4294967295" MSG "4294967295" PTS
            "-2147483648" END CRLF},
      {"zero figures, rank 0 without filler", kDregsLayout, 0, zero,
       RANK "0. " NAME "Ann                    " CALLS "0     " FDOWN "0       " BDOWN
            "0        " FUP "0     " BUP "0       " MSG "0     " PTS "0" END CRLF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowText(c.layout, tagged, c.rank, c.row), c.expected) << c.what;
  }
}

// Rows of a 273-byte board: a figure that leaves no blank in its cell is
// followed by one, so that figures never run together; one that fits is
// written as on a 239-byte board.
TEST(ListWriter, CurrentLayoutRowsKeepABlankAfterEveryWideFigure) {
  const Confrec tagged = TaggedConfig();
  ListRow largest;
  largest.set_name("Max");
  largest.figures.calls = largest.figures.filesdown = largest.figures.kbdown = 4294967295u;
  largest.figures.filesup = largest.figures.kbup = largest.figures.msgsleft = 4294967295u;
  largest.points = -2147483648;
  // Each figure exactly as wide as its APEX cell: 6, 7, 9, 7, 9 and 6 digits.
  const ListRow exact = Row("Ann", 0, 0, 0, 0, 0, 0, 1);
  // 123456 and 1234567 do not fit the 16-bit parameters of Row, so the figures are set one by one
  // on a copy, which keeps the name and the 1 point.
  ListRow filled = exact;
  filled.figures.calls = 123456;
  filled.figures.filesdown = 1234567;
  filled.figures.kbdown = 123456789;
  filled.figures.filesup = 1234567;
  filled.figures.kbup = 123456789;
  filled.figures.msgsleft = 123456;
  struct Case {
    const char* what;
    const ListLayout& layout;
    ListRow row;
    std::string expected;
  } cases[] = {
      {"APEX: every figure wider than its cell", kApexLayout, largest,
       RANK "1.  " NAME "Max                    " CALLS "4294967295 " FDOWN "4294967295 " BDOWN
            "4294967295 " FUP "4294967295 " BUP "4294967295 " MSG "4294967295 " PTS
            "-2147483648" END CRLF},
      {"DREGS: its own widths", kDregsLayout, largest,
       RANK "1.  " NAME "Max                    " CALLS "4294967295 " FDOWN "4294967295 " BDOWN
            "4294967295 " FUP "4294967295 " BUP "4294967295 " MSG "4294967295 " PTS
            "-2147483648" END CRLF},
      {"APEX: figures that fill their cells", kApexLayout, filled,
       RANK "1.  " NAME "Ann                    " CALLS "123456 " FDOWN "1234567 " BDOWN
            "123456789 " FUP "1234567 " BUP "123456789 " MSG "123456 " PTS "1" END CRLF},
      {"DREGS: 1234567 leaves a blank in its FDown cell of 8, not in its Fup cell of 6",
       kDregsLayout, filled,
       RANK "1.  " NAME "Ann                    " CALLS "123456 " FDOWN "1234567 " BDOWN
            "123456789 " FUP "1234567 " BUP "123456789 " MSG "123456 " PTS "1" END CRLF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowText(c.layout, tagged, 1, c.row, UserrecLayout::kCurrent), c.expected) << c.what;
  }
  // Figures that fit are written as a 239-byte board writes them.
  const ListRow fits = Row("Ann", 12345, 2, 3, 4, 5, 6, 70);
  // The 12345 calls leave a single blank in their cell of 6, the tightest fit that needs no added
  // one. This loop compares the two record layouts with each other; the cell widths are pinned by
  // the literal rows.
  for (const ListLayout* layout : {&kApexLayout, &kDregsLayout}) {
    EXPECT_EQ(RowText(*layout, tagged, 1, fits, UserrecLayout::kCurrent),
              RowText(*layout, tagged, 1, fits, UserrecLayout::kOlder))
        << layout->header_written;
  }
}

TEST(ListWriter, ControlBytesInANameAreShownAsQuestionMarks) {
  // ESC, 0x01, 0x1f and 0x7f each become one question mark, so the name keeps its width and cannot
  // send a terminal sequence such as the "clear screen" at its start. Bytes from 0x80 up pass
  // unchanged, as they may be letters of the board's character set.
  const std::string name =
      "\x1b[2J\x01\x1f\x7f"
      "\x80\xe9 ok";
  std::string text = RowText(kApexLayout, Confrec{}, 1, Row(name, 0, 0, 0, 0, 0, 0, 0));
  // Without colours the row starts with the 4 columns of the rank and the 23 of the name: 12
  // characters of name and 11 blanks.
  EXPECT_EQ(text.substr(0, 4 + 23), "1.  ?[2J???\x80\xe9 ok           ");
}

TEST(ListWriter, EmptyColorSlotsWriteNothing) {
  std::string text = RowText(kApexLayout, Confrec{}, 1, Row("Bo", 1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(text, "1.  Bo                     1     2      3        4      5        6     7" CRLF);
}

TEST(ListWriter, HeaderOfEachLayout) {
  const Confrec tagged = TaggedConfig();
  const ListCounts counts{12, 3};
  // Day and month are printed without a leading zero, hour and minute with two digits: 7 and 9
  // become 07.09.
  const std::string totals =
      "    " BOLD_CYAN "Total users: " BOLD_GREEN "12    " BOLD_CYAN "Users rejected: " BOLD_GREEN
      "3    " BOLD_CYAN "Last updated:" BOLD_GREEN " 5.3.2026, 07.09" CRLF CRLF;
  auto title = [](const char* list) {
    return std::string(BOLD_WHITE "                     ") + list + " v" + kVersion + " " +
           kCredit + "                     " CRLF;
  };
  // The Rank and Name headings take 11 + 16 = 27 columns, as the rank and name cells of a row do
  // with 4 + 23, so the figures stand under their headings. In DREGS "Calls  " and "FDown  " take
  // 7 + 7 columns over cells of 6 + 8.
  struct Case {
    const ListLayout& layout;
    std::string expected;
  } cases[] = {
      {kApexLayout, LINE LIST_RULE CRLF + title("APEX") + LINE LIST_RULE CRLF CRLF + totals +
                        RANK "Rank       " NAME "Name            " CALLS "Call  " FDOWN
                             "FDown  " BDOWN "KBDown   " FUP "Fup    " BUP "KBup     " MSG
                             "Msg   " PTS "Points" CRLF LINE LIST_RULE CRLF},
      {kDregsLayout, LINE LIST_RULE CRLF + title("DREGS") + LINE LIST_RULE CRLF CRLF + totals +
                         RANK "Rank       " NAME "Name            " CALLS "Calls  " FDOWN
                              "FDown  " BDOWN "KBDown   " FUP "Fup   " BUP "KBup    " MSG
                              "Msg   " PTS "Points" CRLF LINE LIST_RULE CRLF},
  };
  for (const Case& c : cases) {
    testing::StringSink sink;
    TextOut out(sink);
    WriteListHeader(out, c.layout, ColorsOf(tagged), counts, ClockReading{5, 3, 2026, 7, 9});
    EXPECT_EQ(sink.text, c.expected) << c.layout.header_written;
  }
}

TEST(ListWriter, FooterShowsTheSixWeights) {
  Confrec config = TaggedConfig();
  // The six weights all differ, so a weight printed beside the wrong label shows. A value is
  // padded to 8 columns; 1234567.00 has 10 characters and is followed by one blank instead.
  testing::SetPointWeights(config, {.kbup = 0.7f,
                                    .kbdown = -100.0f,
                                    .call = 0.5f,
                                    .fileup = 1234567.0f,  // wider than its field: written whole
                                    .filedown = -0.005f,   // stored as -0.00499999989: shows -0.00
                                    .msg = 100.0f});
  testing::StringSink sink;
  TextOut out(sink);
  WriteListFooter(out, config, ColorsOf(config));
  // One line of the footer per line here.
  // clang-format off
  EXPECT_EQ(sink.text,
      CRLF
      "                               " BOLD_RED "Points given:                                 " CRLF
      CRLF
      "             " BOLD_CYAN "CALL: " BOLD_GREEN "0.50    " BOLD_CYAN
      "   " BOLD_CYAN "MESSAGE: " BOLD_GREEN "100.00  " BOLD_CYAN
      "       " BOLD_CYAN "UP KB: " BOLD_GREEN "0.70    " BOLD_CYAN CRLF
      "          " BOLD_CYAN "UP FILE: " BOLD_GREEN "1234567.00 " BOLD_CYAN
      "     " BOLD_CYAN "DL KB: " BOLD_GREEN "-100.00 " BOLD_CYAN
      "     " BOLD_CYAN "DL FILE: " BOLD_GREEN "-0.00   " BOLD_CYAN END CRLF
      CRLF);
  // clang-format on
}

}  // namespace
}  // namespace vexal
