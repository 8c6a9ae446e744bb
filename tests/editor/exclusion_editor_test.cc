/*
 * Plays scripted keystrokes into the exclusion editor and compares the whole console transcript,
 * and in two tests the stored entry too, with what is expected. In a script a letter picks an
 * entry, the text up to the line end is its new name, and 0 leaves. The expected text is joined in
 * drawing order (list, clear, name prompt, list again), so one redraw too many or too few fails
 * the test.
 */
#include "editor/exclusion_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/console.h"
#include "tests/editor/dialogue_texts.h"
#include "tests/support/scripted_console.h"

namespace vexal {
namespace {

using dialogue::ExclusionList;
using dialogue::kCls;
using dialogue::kNamePrompt;

TEST(ExclusionEditor, NamesAsTyped) {
  struct Case {
    std::string line;
    bool stored;
  } cases[] = {
      {"John Doe", true},
      {std::string(30, 'x'), true},
      {"   ", true},           // blanks stay blanks
      {" Mixed Case ", true},  // case and blanks at the ends are kept
      {"", true},              // Enter alone empties the entry
      {std::string(31, 'y'), false},
      {std::string(300, 'z'), false},  // longer than the input line: refused whole
      {std::string("a NUL\0 in the middle of these 38 bytes", 38), false},  // repeated whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line.size()) + " characters: \"" + c.line.substr(0, 12) + "\"");
    ConfigSettings settings;
    Confrec& record = settings.record;
    SetFieldText(record.excluded[2], "Old Name");
    // Key c picks the third entry, index 2. The final 0 works as the leaving key only if the name
    // was consumed through its line end, even a refused one of 300 characters.
    ScriptedConsole console("c" + c.line + "\n0");
    Session session{console, settings};
    EXPECT_EQ(RunExclusionEditor(session), Flow::kDone);

    std::array<std::string, 5> shown = {"", "", "Old Name", "", ""};
    std::string expected = ExclusionList(shown) + std::string(kCls) + std::string(kNamePrompt);
    if (c.stored) shown[2] = c.line;
    expected +=
        c.stored ? ExclusionList(shown)
                 : dialogue::WithMessage(dialogue::NameLongerThan30(c.line), ExclusionList(shown));
    expected += std::string(kCls);
    EXPECT_EQ(console.output(), expected);
    EXPECT_EQ(FieldText(record.excluded[2]), c.stored ? c.line : "Old Name");
  }
}

TEST(ExclusionEditor, KeysInEitherCaseAndOthersRedraw) {
  ConfigSettings settings;
  // After the names, F, 9, ! and z and a line end only redraw the list.
  ScriptedConsole console("aOne\nBTwo\neFive\nF9!z\n0");
  Session session{console, settings};
  EXPECT_EQ(RunExclusionEditor(session), Flow::kDone);
  std::string expected = ExclusionList({}) + std::string(kCls) + std::string(kNamePrompt);
  expected += ExclusionList({"One"}) + std::string(kCls) + std::string(kNamePrompt);
  expected += ExclusionList({"One", "Two"}) + std::string(kCls) + std::string(kNamePrompt);
  // Six draws: one after Five is stored, then one each after F, 9, !, z and the line end. The 0
  // clears the screen without another draw.
  for (int draw = 0; draw < 6; ++draw) {
    expected += ExclusionList({"One", "Two", "", "", "Five"}) + std::string(kCls);
  }
  EXPECT_EQ(console.output(), expected);
}

TEST(ExclusionEditor, ShorterNameKeepsTheRestOfTheEntry) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  SetFieldText(record.excluded[0], "Long Old Name");
  ScriptedConsole console("AAl\n0");
  Session session{console, settings};
  RunExclusionEditor(session);
  // The first A was the key, so the name is Al. Its two letters and NUL replace "Lon"; the bytes
  // from g onwards stay.
  EXPECT_EQ(std::string(record.excluded[0].data(), 14), std::string("Al\0g Old Name\0", 14));
}

}  // namespace
}  // namespace vexal
