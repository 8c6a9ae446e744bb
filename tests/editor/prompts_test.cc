// Each prompt's check, as a table of answers: an accepted answer is stored
// and ends the prompt; a refused one prints the prompt's message, changes
// nothing, and the same prompt is asked again (here answered validly).
#include "editor/prompts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/console.h"
#include "tests/editor/dialogue_texts.h"
#include "tests/support/scripted_console.h"

namespace vexal {
namespace {

using dialogue::Prompt;

/// What the prompts store into: the record and the blocks after it.
using Stored = ConfigSettings;

/// Answers prompt `key` with `answer`, then (if it is asked again) with
/// `fallback`. Checks the transcript; returns what is stored afterwards. The
/// record starts empty, the paths of the period, web and FIVES blocks hold
/// "old".
Stored Answer(char key, const std::string& answer, const std::string& fallback, bool refused,
              std::string_view message) {
  Stored stored;
  ScriptedConsole console(answer + "\n" + fallback + "\n");
  Session session{console, stored};
  for (PathField* field :
       {&stored.period.weeklistfile, &stored.period.monthlistfile, &stored.period.snapshotdir,
        &stored.web.webfolder, &stored.fives.fivesfile, &stored.fives.weekfivesfile,
        &stored.fives.monthfivesfile}) {
    SetFieldText(*field, "old");
  }
  EXPECT_EQ(RunPrompt(session, *PromptForKey(Key::Byte(static_cast<unsigned char>(key)))),
            Flow::kDone);
  std::string expected = Prompt(key);
  if (refused) expected += dialogue::WithMessage(message, Prompt(key));
  EXPECT_EQ(console.output(), expected);
  return stored;
}

TEST(Prompts, UsersListed) {
  struct Case {
    std::string answer;
    std::optional<int> stored;  // nullopt: refused
  } cases[] = {
      {"99", 99},
      {"1", 1},
      {"  7", 7},
      {"7 users", 7},
      {"+7", 7},
      {"100", {}},
      {"0", {}},
      {"-3", {}},
      {"", {}},
      {"65537", {}},
      {"4294967303", {}},
      {"seven", {}},
      {"7" + std::string(300, ' '), {}},  // longer than the input line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    Confrec r = Answer('A', c.answer, "42", !c.stored, dialogue::kInvalidValue).record;
    EXPECT_EQ(r.userstoshow, c.stored.value_or(42));
  }
}

TEST(Prompts, Weights) {
  struct Case {
    char key;
    std::string answer;
    std::optional<float> stored;  // nullopt: refused
  } cases[] = {
      {'B', "100", 100.0f},
      {'B', "0", 0.0f},
      {'B', "", 0.0f},
      {'B', "letters", 0.0f},
      {'B', "2.5e1", 25.0f},
      {'B', "0.1", 0.1f},
      {'B', "100.5", {}},
      {'B', "-0.1", {}},
      {'B', "100.00000000001", {}},  // tested before rounding: as a float it would be 100
      {'B', "1e400", {}},
      {'B', "1" + std::string(250, '0'), {}},
      {'C', "-100", -100.0f},
      {'C', "-0.5", -0.5f},
      {'C', "-0,5", -0.5f},
      {'C', "-100,5", {}},
      {'C', "0", 0.0f},
      {'C', "0.1", {}},
      {'C', "-100.5", {}},
      {'D', "12.25", 12.25f},
      {'D', "101", {}},
      {'E', "100", 100.0f},
      {'E', "-1", {}},
      {'F', "-99.5", -99.5f},
      {'F', "1", {}},
      {'G', "0.3", 0.3f},
      {'G', "0,02", 0.02f},  // a decimal comma: not 0 without a word
      {'G', "200", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("prompt ") + c.key + ", answer \"" + c.answer + "\"");
    Confrec r = Answer(c.key, c.answer, "0", !c.stored, dialogue::kInvalidValue).record;
    float Confrec::*field = c.key == 'B'   ? &Confrec::kbuppoints
                            : c.key == 'C' ? &Confrec::kbdownpoints
                            : c.key == 'D' ? &Confrec::callpoints
                            : c.key == 'E' ? &Confrec::fileuppoints
                            : c.key == 'F' ? &Confrec::filedownpoints
                                           : &Confrec::msgpoints;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.*field),
              std::bit_cast<std::uint32_t>(c.stored.value_or(0.0f)));
  }
}

TEST(Prompts, Paths) {
  struct Case {
    char key;
    std::string answer;
    bool stored;
  } cases[] = {
      {'H', "C:\\BBBS\\USERS.DAT", true},
      {'I', "  apex file.ans  ", true},  // stored as typed, blanks included
      {'J', "", true},
      {'K', std::string(99, 'k'), true},
      {'H', std::string(100, 'h'), false},  // no room for its NUL
      {'I', std::string(101, 'i'), false},
      {'J', std::string(300, 'j'), false},
      // The period block's paths, which start as "old".
      {'O', "/bbs/week.ans", true},
      {'O', "", true},
      {'O', std::string(99, 'o'), true},
      {'O', std::string(100, 'o'), false},
      {'P', "", true},
      {'P', std::string(99, 'p'), true},
      {'P', std::string(100, 'p'), false},
      {'Q', " /bbs/snap shots ", true},
      {'Q', "", true},
      {'Q', std::string(99, 'q'), true},
      {'Q', std::string(100, 'q'), false},
      // The web block's folder, which starts as "old" too.
      {'R', "/var/www/bbs <b>", true},
      {'R', "", true},
      {'R', std::string(99, 'r'), true},
      {'R', std::string(100, 'r'), false},
      // The FIVES block's paths, "old" as well.
      {'T', "/bbs/fives.ans", true},
      {'T', "", true},
      {'T', std::string(99, 't'), true},
      {'T', std::string(100, 't'), false},
      {'U', " week fives.ans", true},
      {'U', "", true},
      {'U', std::string(99, 'u'), true},
      {'U', std::string(100, 'u'), false},
      {'V', "/bbs/month\\fives.ans", true},
      {'V', "", true},
      {'V', std::string(99, 'v'), true},
      {'V', std::string(100, 'v'), false},
      {'V', std::string(300, 'v'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("prompt ") + c.key + ", " + std::to_string(c.answer.size()) +
                 " characters");
    const Stored s = Answer(c.key, c.answer, "fallback", !c.stored, dialogue::kNameTooLong);
    const PathField& field = c.key == 'H'   ? s.record.userfile
                             : c.key == 'I' ? s.record.toplistfile
                             : c.key == 'J' ? s.record.bottomlistfile
                             : c.key == 'K' ? s.record.statsfile
                             : c.key == 'O' ? s.period.weeklistfile
                             : c.key == 'P' ? s.period.monthlistfile
                             : c.key == 'Q' ? s.period.snapshotdir
                             : c.key == 'R' ? s.web.webfolder
                             : c.key == 'T' ? s.fives.fivesfile
                             : c.key == 'U' ? s.fives.weekfivesfile
                                            : s.fives.monthfivesfile;
    EXPECT_EQ(FieldText(field), c.stored ? c.answer : "fallback");
    // A prompt writes its own field and no other.
    EXPECT_TRUE(c.key == 'O' || FieldText(s.period.weeklistfile) == "old") << "weeklistfile";
    EXPECT_TRUE(c.key == 'P' || FieldText(s.period.monthlistfile) == "old") << "monthlistfile";
    EXPECT_TRUE(c.key == 'Q' || FieldText(s.period.snapshotdir) == "old") << "snapshotdir";
    EXPECT_TRUE(c.key == 'R' || FieldText(s.web.webfolder) == "old") << "webfolder";
    EXPECT_TRUE(c.key == 'T' || FieldText(s.fives.fivesfile) == "old") << "fivesfile";
    EXPECT_TRUE(c.key == 'U' || FieldText(s.fives.weekfivesfile) == "old") << "weekfivesfile";
    EXPECT_TRUE(c.key == 'V' || FieldText(s.fives.monthfivesfile) == "old") << "monthfivesfile";
  }
}

TEST(Prompts, ShorterPathKeepsTheRestOfTheField) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  SetFieldText(record.userfile, "/a/much/longer/path");
  ScriptedConsole console("/b\n");
  Session session{console, settings};
  RunPrompt(session, *PromptForKey(Key::Byte('h')));
  EXPECT_EQ(std::string(record.userfile.data(), 20), std::string("/b\0much/longer/path\0", 20));
}

TEST(Prompts, WalkThroughOrder) {
  ConfigSettings settings;
  Confrec& record = settings.record;
  ScriptedConsole console("1\n1\n-1\n2\n3\n4\n-5\nh\ni\nj\nk\n");
  Session session{console, settings};
  EXPECT_EQ(RunSettingPass(session), Flow::kDone);
  std::string expected;
  for (char key : std::string_view("ABCDGEFHIJK")) expected += Prompt(key);
  EXPECT_EQ(console.output(), expected);
  EXPECT_EQ(record.msgpoints, 3.0f);  // G is asked before E and F
  EXPECT_EQ(record.fileuppoints, 4.0f);
  EXPECT_EQ(record.filedownpoints, -5.0f);
  EXPECT_EQ(FieldText(record.statsfile), "k");
}

TEST(Prompts, OnlyKeysAToKOToRAndTToVInEitherCase) {
  for (char key : std::string_view("ABCDEFGHIJKOPQRTUV")) {
    EXPECT_TRUE(PromptForKey(Key::Byte(static_cast<unsigned char>(key)))) << key;
    EXPECT_TRUE(PromptForKey(Key::Byte(static_cast<unsigned char>(key - 'A' + 'a')))) << key;
  }
  for (char key : std::string_view("LMNSWXYZ0 1\n\x01")) {
    EXPECT_FALSE(PromptForKey(Key::Byte(static_cast<unsigned char>(key)))) << key;
  }
  EXPECT_FALSE(PromptForKey(Key::Other()));
}

}  // namespace
}  // namespace vexal
