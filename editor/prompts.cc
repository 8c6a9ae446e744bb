/*
 * Asks for one setting at a time and stores the answer in the session's settings once it passes
 * its check. A table holds one row per prompt, and a row's position there is the index that
 * PromptForKey finds and RunPrompt takes. RunPrompt clears the screen, asks, reads a line and
 * hands it to Store, which picks the check and the target field from the row. A refusal comes back
 * as text and waits in the session's message, which the next clear shows above the repeated
 * question.
 */
#include "editor/prompts.h"

#include <array>
#include <string>

#include "editor/setting_checks.h"

namespace vexal {
namespace {

// RunPrompt takes an empty view from Store for success, so a refusal text must not be empty.
constexpr std::string_view kInvalidValue = "\nInvalid value!\n";
constexpr std::string_view kNameTooLong = "\nName is too long!\n";

enum class AnswerKind { kUserCount, kWeight, kPath };

// The kind decides which members count: a weight row needs its range and weight pointer, a path
// row one of the four path pointers. The user count row sets neither, since Store writes that
// field by name.
struct SettingPrompt {
  char key;
  std::string_view text;
  AnswerKind kind;
  WeightRange range = {};  // of a weight
  float Confrec::*weight = nullptr;
  PathField Confrec::*path = nullptr;             // a path of the record, or
  PathField PeriodBlock::*period_path = nullptr;  // one of the period block, or
  PathField WebBlock::*web_path = nullptr;        // that of the web block, or
  PathField FivesBlock::*fives_path = nullptr;    // one of the FIVES block
};

// In the order of kPromptKeys.
constexpr std::array<SettingPrompt, kPromptKeys.size()> kPrompts = {{
    {'A', "How many users will be listed? [1-99]\n", AnswerKind::kUserCount},
    {'B', "\nHow many points should user get of each uploaded KB? [0.0-100.0]\n",
     AnswerKind::kWeight, kPointsGiven, &Confrec::kbuppoints},
    {'C', "\nHow many points should user get of each downloaded KB? [-100.0-0.0]\n",
     AnswerKind::kWeight, kPointsTaken, &Confrec::kbdownpoints},
    {'D', "\nHow many points should user get of each call? [0.0-100.0]\n", AnswerKind::kWeight,
     kPointsGiven, &Confrec::callpoints},
    {'E', "\nHow many points should user get of each uploaded file? [0.0-100.0]\n",
     AnswerKind::kWeight, kPointsGiven, &Confrec::fileuppoints},
    {'F', "\nHow many points should user get of each downloaded file? [-100.0-0.0]\n",
     AnswerKind::kWeight, kPointsTaken, &Confrec::filedownpoints},
    {'G', "\nHow many points should user get of each written message? [0.0-100.0]\n",
     AnswerKind::kWeight, kPointsGiven, &Confrec::msgpoints},
    {'H',
     "\nName and location of BBBS user file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     &Confrec::userfile},
    {'I',
     "\nName and location of the apex bulletin file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     &Confrec::toplistfile},
    {'J',
     "\nName and location of the dregs bulletin file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     &Confrec::bottomlistfile},
    {'K',
     "\nName and location of the tally bulletin file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     &Confrec::statsfile},
    {'O',
     "\nName and location of the week bulletin file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     nullptr,
     &PeriodBlock::weeklistfile},
    {'P',
     "\nName and location of the month bulletin file, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     nullptr,
     &PeriodBlock::monthlistfile},
    {'Q',
     "\nFolder for the daily snapshots of WEEK and MONTH, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     nullptr,
     &PeriodBlock::snapshotdir},
    {'R',
     "\nFolder for the web page of the bulletins, max. 100 characters\n",
     AnswerKind::kPath,
     {},
     nullptr,
     nullptr,
     nullptr,
     &WebBlock::webfolder},
    {.key = 'T',
     .text = "\nName and location of the FIVES bulletin file, max. 100 characters\n",
     .kind = AnswerKind::kPath,
     .fives_path = &FivesBlock::fivesfile},
    {.key = 'U',
     .text = "\nName and location of the week FIVES bulletin file, max. 100 characters\n",
     .kind = AnswerKind::kPath,
     .fives_path = &FivesBlock::weekfivesfile},
    {.key = 'V',
     .text = "\nName and location of the month FIVES bulletin file, max. 100 characters\n",
     .kind = AnswerKind::kPath,
     .fives_path = &FivesBlock::monthfivesfile},
}};

// The array type fixes only the number of rows. A row left out would leave a last row with key 0,
// which fails here just as two swapped rows do; otherwise a key could ask for one setting and
// store another.
static_assert(
    [] {
      for (std::size_t i = 0; i < kPrompts.size(); ++i) {
        if (kPrompts[i].key != kPromptKeys[i]) return false;
      }
      return true;
    }(),
    "the prompts stand in the order of their keys");

// The walk-through asks the message weight G before the file weights E and F,
// and leaves the period block's paths O, P and Q, the web folder R and the
// FIVES block's paths T, U and V alone.
constexpr std::array<char, 11> kWalkThroughOrder = {'A', 'B', 'C', 'D', 'G', 'E',
                                                    'F', 'H', 'I', 'J', 'K'};

/// The path field that `prompt` (a path prompt) sets.
PathField& PathOf(const SettingPrompt& prompt, Session& session) {
  if (prompt.path) return session.settings.record.*prompt.path;
  if (prompt.period_path) return session.settings.period.*prompt.period_path;
  if (prompt.web_path) return session.settings.web.*prompt.web_path;
  // A path row that sets none of the other three pointers must set this one, because a null member
  // pointer may not be applied.
  return session.settings.fives.*prompt.fives_path;
}

/// Stores `line` when it is a valid answer to `prompt`. Returns the message
/// of a refused answer, or an empty view for a stored one.
std::string_view Store(const SettingPrompt& prompt, const std::string& line, Session& session) {
  Confrec& record = session.settings.record;
  // The message depends on the kind alone, so an overlong line for a weight is reported as an
  // invalid value.
  std::string_view refused = prompt.kind == AnswerKind::kPath ? kNameTooLong : kInvalidValue;
  if (line.size() > kInputLineMax) return refused;
  switch (prompt.kind) {
    case AnswerKind::kUserCount:
      if (std::optional<std::int16_t> users = CheckedUserCount(line)) {
        record.userstoshow = *users;
        return {};
      }
      return refused;
    case AnswerKind::kWeight:
      // Only the number at the start of the line counts: "2,5 points" for key B stores 2.5. An
      // empty line reads as 0.0, which lies in both weight ranges and is stored, while for the
      // user count it reads as 0 and is refused.
      if (std::optional<float> weight = CheckedWeight(line, prompt.range)) {
        record.*prompt.weight = *weight;
        return {};
      }
      return refused;
    case AnswerKind::kPath:
      // A line of 99 characters passes and one of 100 is refused. An empty line passes too and is
      // stored as an empty path.
      if (line.size() > kPathMax) return refused;
      SetFieldText(PathOf(prompt, session), line);
      return {};
  }
  return refused;
}

}  // namespace

// The index is the key's position in kPromptKeys, not its distance from A: O gives 11 and T gives
// 15, as L, M, N and S have no prompt.
std::optional<std::size_t> PromptForKey(const Key& key) {
  for (std::size_t i = 0; i < kPromptKeys.size(); ++i) {
    if (key.Is(kPromptKeys[i])) return i;
  }
  return std::nullopt;
}

// The index is not checked here, so it must be below the number of rows, as those from
// PromptForKey are.
Flow RunPrompt(Session& session, std::size_t index) {
  const SettingPrompt& prompt = kPrompts[index];
  while (true) {
    ClearScreen(session);
    session.console.Write(prompt.text);
    std::optional<std::string> line = session.console.ReadLine();
    // The field keeps the value it had before the prompt.
    if (!line) return Flow::kEndOfInput;
    std::string_view refused = Store(prompt, *line, session);
    if (refused.empty()) return Flow::kDone;
    session.next_screen_message = refused;
  }
}

Flow RunSettingPass(Session& session) {
  for (char key : kWalkThroughOrder) {
    // The optional is dereferenced untested, so each key of the walk-through must stand in
    // kPromptKeys; G, for one, gives 6.
    std::size_t index = *PromptForKey(Key::Byte(static_cast<unsigned char>(key)));
    // Answers stored by earlier prompts of the pass stay in the settings when the input ends here.
    if (RunPrompt(session, index) == Flow::kEndOfInput) return Flow::kEndOfInput;
  }
  return Flow::kDone;
}

}  // namespace vexal
