/*
 * Drives the main menu with scripted keys and checks how it ends, what it draws and what it
 * changes. The menu is drawn before each key is read and the screen cleared after it, so a script
 * of n keys ending in 0 gives n menus. The expected menus come from default values with only the
 * tested one replaced.
 */
#include "editor/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/console.h"
#include "tests/editor/dialogue_texts.h"
#include "tests/support/scripted_console.h"

namespace vexal {
namespace {

using dialogue::kCls;
using dialogue::MainMenu;

TEST(MainMenu, KeysNotListedRedrawAndChangeNothing) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  record.userstoshow = 3;
  const Confrec before = record;
  // The literal is split because a hex escape takes every hex digit that follows, so 0 would join
  // \x1b. The 19 ignored keys plus the 0 make the 20 draws expected below.
  ScriptedConsole console(
      "123456789WXYZwx\n !\x1b"
      "0");
  Session session{console, settings};
  EXPECT_EQ(RunMainMenu(session), MenuExit::kAbort);
  dialogue::MenuValues shown;
  shown.users = "3";
  std::string expected;
  for (int draw = 0; draw < 20; ++draw) expected += MainMenu(shown) + std::string(kCls);
  EXPECT_EQ(console.output(), expected);
  EXPECT_EQ(record, before);
}

TEST(MainMenu, KeyNTogglesTheRecordSizeAndRedraws) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  record.userstoshow = 3;
  const Confrec before = record;
  ScriptedConsole console("NnN0");
  Session session{console, settings};
  EXPECT_EQ(RunMainMenu(session), MenuExit::kAbort);
  dialogue::MenuValues shown;
  shown.users = "3";
  std::string expected;
  // The first menu shows the starting size, 239; N, n and N then give 273, 239 and 273. The size
  // lives in the settings, outside the record, so the record must stay equal to its copy.
  for (const char* size : {"239", "273", "239", "273"}) {
    shown.record_size = size;
    expected += MainMenu(shown) + std::string(kCls);
  }
  EXPECT_EQ(console.output(), expected);
  EXPECT_EQ(settings.user_record_size, 273);
  EXPECT_EQ(record, before);
}

TEST(MainMenu, SaveAndAbortInEitherCase) {
  struct Case {
    std::string input;
    MenuExit exit;
  } cases[] = {
      {"S", MenuExit::kSave},      {"s", MenuExit::kSave},       {"0", MenuExit::kAbort},
      {"", MenuExit::kEndOfInput}, {"x", MenuExit::kEndOfInput},
  };
  for (const Case& c : cases) {
    ConfigSettings settings;
    ScriptedConsole console(c.input);
    Session session{console, settings};
    EXPECT_EQ(RunMainMenu(session), c.exit) << '"' << c.input << '"';
  }
}

// Rounding works on the exact binary value: 0.25 is a true tie and goes to the even digit, 0.2,
// while 0.35f lies just below 0.35 and gives 0.3.
TEST(MainMenu, ShowsWeightsToOneDecimalWithTheirSign) {
  struct Case {
    float value;
    std::string shown;
  } cases[] = {
      {-0.5f, "-0.5"},   {0.25f, "0.2"},  {0.35f, "0.3"},
      {99.96f, "100.0"}, {-0.0f, "-0.0"}, {1e10f, "10000000000.0"},
  };
  for (const Case& c : cases) {
    ConfigSettings settings;
    Confrec& record = settings.record;
    record.kbdownpoints = c.value;
    ScriptedConsole console("0");
    Session session{console, settings};
    RunMainMenu(session);
    dialogue::MenuValues shown;
    shown.kbdown = c.shown;
    EXPECT_EQ(console.output(), MainMenu(shown) + std::string(kCls)) << c.shown;
  }
}

}  // namespace
}  // namespace vexal
