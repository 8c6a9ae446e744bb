/*
 * Drives the colour menu and the colour pass with scripted keystrokes, compares the whole output
 * with screens rebuilt from the dialogue texts, and then checks what was stored in the record. The
 * menu tests keep the sequences they expect on the screen in an array of 11, indexed by slot
 * number less one, and update it in the order of the answers, since each redraw shows what has
 * been stored so far.
 */
#include "editor/color_config.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/console.h"
#include "tests/editor/dialogue_texts.h"
#include "tests/support/scripted_console.h"

namespace vexal {
namespace {

using dialogue::ColorMenu;
using dialogue::ColorPrompt;
using dialogue::kCls;
using dialogue::kInvalidColor;

TEST(ColorConfig, AnswersToOneSlot) {
  struct Case {
    std::string answer;
    std::string field;  // all 10 bytes of slot P afterwards, the old bytes after
                        // the new NUL kept; "" when refused
  } cases[] = {
      {"1", std::string("\x1b[0;34m\0m\0", 10)},
      {"10", std::string("\x1b[1;32m\0m\0", 10)},
      {"30", std::string("\x1b[1;5;37m\0", 10)},  // fills the slot with its NUL
      {"31", std::string("\0[1;5;33m\0", 10)},    // empty
      {"   12", std::string("\x1b[1;31m\0m\0", 10)},
      {"7 please", std::string("\x1b[0;37m\0m\0", 10)},
      {"+16", std::string("\x1b[0;5;34m\0", 10)},
      {"0", ""},
      {"32", ""},
      {"-1", ""},
      {"", ""},
      {"red", ""},
      {"4294967297", ""},                 // no wrapping to 1
      {"1" + std::string(260, ' '), ""},  // longer than the input line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer.substr(0, 20) + "\"");
    ConfigSettings settings;
    Confrec& record = settings.record;
    // The sequence is nine characters and a NUL, which fills the ten-byte slot. A shorter one
    // leaves old bytes behind: answer 1 writes eight bytes, so the old m and the last NUL stay in
    // bytes 8 and 9.
    const std::string old("\x1b[1;5;33m", 10);
    std::copy(old.begin(), old.end(), record.bupcolor.begin());
    // A refused answer makes the prompt ask again, so the script supplies 5 as a valid second
    // answer; the last 0 leaves the menu.
    ScriptedConsole console("P" + c.answer + "\n" + (c.field.empty() ? "5\n" : "") + "0");
    Session session{console, settings};
    EXPECT_EQ(RunColorMenu(session), Flow::kDone);

    std::array<std::string, 11> shown{};
    shown[2] = "\x1b[1;5;33m";
    std::string expected = ColorMenu(shown) + std::string(kCls) + ColorPrompt(3);
    if (c.field.empty()) expected += dialogue::WithMessage(kInvalidColor, ColorPrompt(3));
    shown[2] = c.field.empty() ? "\x1b[0;35m" : std::string(c.field.c_str());
    expected += ColorMenu(shown) + std::string(kCls);
    EXPECT_EQ(console.output(), expected);
    EXPECT_EQ(std::string(record.bupcolor.data(), 10),
              c.field.empty() ? std::string("\x1b[0;35m\0m\0", 10) : c.field);
  }
}

TEST(ColorConfig, MenuKeysInEitherCaseAndOthersRedraw) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  // Lower-case n to x choose the slots; Y, Z, A and M only redraw.
  std::string input;
  for (char key = 'n'; key <= 'x'; ++key)
    input += std::string(1, key) + std::to_string(key - 'n' + 20) + "\n";
  ScriptedConsole console(input + "YZAM0");
  Session session{console, settings};
  EXPECT_EQ(RunColorMenu(session), Flow::kDone);

  std::array<std::string, 11> shown{};
  std::string expected;
  for (int slot = 1; slot <= 11; ++slot) {
    expected += ColorMenu(shown) + std::string(kCls) + ColorPrompt(slot);
    shown[slot - 1] = std::string(ChartSequence(slot + 19));
  }
  // Five menus remain: one before each of Y, Z, A and M, and the one that 0 leaves.
  for (int redraw = 0; redraw < 5; ++redraw) expected += ColorMenu(shown) + std::string(kCls);
  EXPECT_EQ(console.output(), expected);
  EXPECT_EQ(FieldText(record.fupcolor), "\x1b[0;5;35m");  // 20
  EXPECT_EQ(FieldText(record.endcolor), "\x1b[1;5;37m");  // 30
}

// The pairs 1 and 16, 8 and 23, 15 and 30 lie 15 apart and differ in the blink attribute 5 alone;
// 31 is the empty sequence.
TEST(ColorConfig, ChartNumbers) {
  EXPECT_EQ(ChartSequence(1), "\x1b[0;34m");
  EXPECT_EQ(ChartSequence(8), "\x1b[1;30m");
  EXPECT_EQ(ChartSequence(15), "\x1b[1;37m");
  EXPECT_EQ(ChartSequence(16), "\x1b[0;5;34m");
  EXPECT_EQ(ChartSequence(23), "\x1b[1;5;30m");
  EXPECT_EQ(ChartSequence(30), "\x1b[1;5;37m");
  EXPECT_EQ(ChartSequence(31), "");
}

TEST(ColorConfig, PassAsksEverySlotOnceWithOneWarning) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  // Twelve answers serve eleven slots: the 0 is refused at slot 10, which is asked again and takes
  // 10, and 31 then empties slot 11.
  ScriptedConsole console("1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n10\n31\n");
  Session session{console, settings};
  EXPECT_EQ(RunColorPass(session), Flow::kDone);
  // The warning stands on the first prompt's screen; the closing message is
  // held for the main menu's screen, which clears next.
  std::string expected = dialogue::WithMessage(dialogue::kAnsiWarning, ColorPrompt(1));
  for (int slot = 2; slot <= 10; ++slot) expected += ColorPrompt(slot);
  expected += dialogue::WithMessage(kInvalidColor, ColorPrompt(10)) + ColorPrompt(11);
  EXPECT_EQ(console.output(), expected);
  EXPECT_EQ(session.next_screen_message, dialogue::kColorPassDone);
  EXPECT_EQ(FieldText(record.pointscolor), "\x1b[1;32m");
  EXPECT_EQ(FieldText(record.endcolor), "");
}

}  // namespace
}  // namespace vexal
