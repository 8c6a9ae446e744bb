// The web pages as text: code page 437 decoded, colour sequences as classes,
// every text escaped, lines as in the bulletin.
#include "generator/web/web_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "generator/web/cp437.h"
#include "tests/support/bulletin_text.h"

namespace vexal {
namespace {

/// What the page's <pre> holds, without the line end right after "<pre>".
std::string PreOf(const std::string& page) {
  const std::size_t start = page.find("<pre>\n");
  const std::size_t end = page.find("</pre>");
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile in
  // a function that returns a string.
  EXPECT_NE(start, std::string::npos) << page;
  EXPECT_NE(end, std::string::npos) << page;
  // The checks above do not stop the function. Without this exit a missing "<pre>" would make
  // start + 6 wrap round to 5, and the cut would begin in the page's head.
  if (start == std::string::npos || end == std::string::npos) return "";
  // Six is the length of "<pre>\n", skipped at the start and so also taken off the length: with
  // start 100 and end 110 the four characters from 106 are returned.
  return page.substr(start + 6, end - start - 6);
}

TEST(Cp437, BytesShowTheirDosGlyphs) {
  struct Case {
    unsigned char byte;
    const char* glyph;
  } cases[] = {
      {'A', "A"},       {'~', "~"},       {0x00, " "},      {0x01, "\u263a"}, {0x1f, "\u25bc"},
      {0x7f, "\u2302"}, {0x80, "\u00c7"}, {0x81, "\u00fc"}, {0xb3, "\u2502"}, {0xc4, "\u2500"},
      {0xcd, "\u2550"}, {0xda, "\u250c"}, {0xdb, "\u2588"}, {0xe1, "\u00df"}, {0xe3, "\u03c0"},
      {0xf8, "\u00b0"}, {0xfe, "\u25a0"}, {0xff, "\u00a0"},
  };
  // The byte is printed as an int, since an unsigned char would go into the message as a raw
  // character.
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int{c.byte};
  // One character for each byte, and no two bytes alike but NUL and blank.
  std::set<std::string_view> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view glyph = Cp437Glyph(static_cast<unsigned char>(byte));
    EXPECT_FALSE(glyph.empty()) << byte;
    // The set compares the text of the glyphs but stores only views, so what Cp437Glyph returns
    // must stay valid until the set is last used.
    glyphs.insert(glyph);
  }
  // 256 bytes less one, as 0x00 shows the same blank as 0x20. The no-break space of 0xff is a
  // character of its own and counts separately.
  EXPECT_EQ(glyphs.size(), 255u);
}

// The number after f is the last digit of the colour code, plus 8 when bold is on: 1;37 gives 7 +
// 8 = f15, and 1;30 gives f8. The b class takes the background's digit, and k marks blinking. Text
// in the default colours, 37 without bold, gets no span, but f7 is written out once a background
// is set.
TEST(WebPage, ColourSequencesBecomeClassesOfTheSixteenColours) {
  struct Case {
    const char* what;
    std::string bulletin;
    std::string pre;
  } cases[] = {
      {"bold is the bright colour", ESC "[1;37mA", "<span class=\"f15\">A</span>"},
      {"plain colours", ESC "[0;34mA" ESC "[32mB",
       "<span class=\"f4\">A</span><span class=\"f2\">B</span>"},
      {"bold black is dark grey", ESC "[1;30mA", "<span class=\"f8\">A</span>"},
      {"blink", ESC "[0;5;36mA", "<span class=\"f6 k\">A</span>"},
      {"bright and blinking", ESC "[1;5;33mA", "<span class=\"f11 k\">A</span>"},
      {"a background", ESC "[44mA", "<span class=\"f7 b4\">A</span>"},
      {"bold stays for a new colour", ESC "[1m" ESC "[31mA", "<span class=\"f9\">A</span>"},
      {"22 and 25 end bold and blink", ESC "[1;5;31mA" ESC "[22;25mB",
       "<span class=\"f9 k\">A</span><span class=\"f1\">B</span>"},
      {"0 and an empty list reset", ESC "[1;31mA" ESC "[0mB" ESC "[1;31mC" ESC "[mD",
       "<span class=\"f9\">A</span>B<span class=\"f9\">C</span>D"},
      {"the default rendition has no class", ESC "[0;37mA", "A"},
      {"one span for cells alike", ESC "[1;36mAB" ESC "[1;36mC", "<span class=\"f14\">ABC</span>"},
      {"other sequences show nothing", ESC "[2J" ESC "[H" ESC "[?7hA" ESC "[5CB", "AB"},
      {"an unfinished sequence at the end", "A" ESC "[1;3", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreOf(BulletinPage(c.bulletin, "APEX")), c.pre) << c.what;
  }
}

TEST(WebPage, LinesAsInTheFileAndEveryTextEscaped) {
  // The colour ends with its line, so every line of the <pre> stands alone.
  const std::string bulletin = CRLF ESC "[1;31m<b>&\"x\"</b>" CRLF "\xc4\xc4\r" CRLF "last";
  // The first "\n" is the bulletin's own empty first line, since PreOf has already removed the one
  // after "<pre>". The colour is set once, yet each later line opens a span again. The extra "\r"
  // before a line end adds neither a character nor a line.
  EXPECT_EQ(PreOf(BulletinPage(bulletin, "TALLY")),
            "\n"
            "<span class=\"f9\">&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</span>\n"
            "<span class=\"f9\">\u2500\u2500</span>\n"
            "<span class=\"f9\">last</span>");
}

TEST(WebPage, ThePageIsSelfContainedHtml5) {
  const std::string page = BulletinPage(ESC "[1;37mHi" CRLF, "DREGS");
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"))
      << page;
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(page.find("<title>DREGS bulletin</title>"), std::string::npos);
  // After the <pre>, the way back to the index page.
  EXPECT_TRUE(
      page.ends_with("</pre>\n<p><a href=\"index.html\">All bulletins</a></p>\n"
                     "</body>\n</html>\n"))
      << page;
  // Each of these would load or point to something outside the page. The bulletin text is only
  // "Hi", so a match can come only from the markup around it.
  for (const char* outside : {"<script", "<link", "@import", "url(", "src=", "http"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
}

TEST(WebPage, IndexLinksThePagesInOrderWithTheRunsTime) {
  const PageLink pages[] = {{"APEX", "apex.html"}, {"WEEK", "week.html"}};
  // The date's day and month are shown without a leading zero, while hour and minute are padded to
  // two digits: 7 and 9 become 07.09.
  const std::string page = IndexPage(pages, ClockReading{5, 3, 2026, 7, 9});
  EXPECT_NE(page.find("<title>VEXAL bulletins</title>"), std::string::npos);
  // Both links are searched as one string, so this also fixes their order and that nothing stands
  // between them.
  EXPECT_NE(page.find("  <a href=\"apex.html\">APEX</a>\n  <a href=\"week.html\">WEEK</a>\n"),
            std::string::npos)
      << page;
  // DREGS was not passed in, so the index must take its links from the argument and not from a
  // fixed list of bulletins.
  EXPECT_EQ(page.find("dregs"), std::string::npos);
  EXPECT_NE(page.find("Last updated:</span> 5.3.2026, 07.09\n"), std::string::npos) << page;
  EXPECT_TRUE(page.ends_with("</pre>\n</body>\n</html>\n")) << page;  // no link to itself
}

}  // namespace
}  // namespace vexal
