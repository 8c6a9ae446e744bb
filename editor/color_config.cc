/*
 * Fills the record's colour slots by chart number, one at a time from a menu or in a single pass
 * over the slots. Both ways end in RunColorPrompt, which redraws the chart until an answer is
 * accepted and then stores the sequence from ChartSequence. kSlots, kColorSlots and the menu keys
 * share one index, so their order must agree. Messages are left for a later screen in
 * session.next_screen_message, and end of input is passed up as Flow::kEndOfInput.
 */
#include "editor/color_config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text_format.h"
#include "editor/menu_loop.h"
#include "editor/setting_checks.h"

namespace vexal {
namespace {

constexpr std::string_view kMenuHeading = "\nYour previous VEXAL color configuration is this:\n\n";
constexpr std::string_view kMenuFooter =
    "\n\nPress letters N-X to change or 0 to return to the main menu\n\n";
constexpr std::string_view kInvalidColor = "\nInvalid color!\n";
constexpr std::string_view kAnsiWarning =
    "\nNow we begin the last part of the configuration. Please make\nsure that your ANSI-driver "
    "has been loaded or you won't see any colors, only\nANSI-code sequences.\n\n\n";
constexpr std::string_view kPassCompleted = "\nColorconfiguration has been completed!\n";

// The samples change the terminal's state step by step, so a sample's look depends on those before
// it: 9 is sent as just 34 and keeps the bold of 8. The last line resets the rendition before the
// prompt.
constexpr std::array<std::string_view, 7> kChart = {
    "\n    \x1b[?7h\x1b[255D\x1b[5C\x1b[0;34m1. Sample\x1b[5C\x1b[32m2. Sample\x1b[5C\x1b[36m3. "
    "Sample\x1b[5C\x1b[31m4. Sample\x1b[5C\x1b[35m5. Sample\n",
    "\x1b[5C\x1b[33m6. Sample\x1b[5C\x1b[37m7. Sample\x1b[5C\x1b[1;30m8. Sample     \x1b[34m9. "
    "Sample    \x1b[32m10. Sample\n",
    "    \x1b[36m11. Sample    \x1b[31m12. Sample    \x1b[35m13. Sample    \x1b[33m14. Sample    "
    "\x1b[37m15. Sample\n",
    "    \x1b[0;5;34m16. Sample    \x1b[32m17. Sample    \x1b[36m18. Sample    \x1b[31m19. Sample  "
    "  \x1b[35m20. Sample\n",
    "    \x1b[33m21. Sample    \x1b[37m22. Sample    \x1b[1;30m23. Sample    \x1b[34m24. Sample    "
    "\x1b[32m25. Sample\n",
    "    \x1b[36m26. Sample    \x1b[31m27. Sample    \x1b[35m28. Sample    \x1b[33m29. Sample    "
    "\x1b[37m30. Sample\n",
    "\x1b[0m\x1b[255D\n\n",
};

// Number n is at index n - 1. An entry must carry its attributes itself, since it is stored
// without its neighbours: sample 23 inherits blinking from 16 in the chart, but its entry spells
// it out as 1;5;30.
constexpr std::array<std::string_view, 30> kChartSequences = {
    "\x1b[0;34m",   "\x1b[0;32m",   "\x1b[0;36m",   "\x1b[0;31m",   "\x1b[0;35m",   "\x1b[0;33m",
    "\x1b[0;37m",   "\x1b[1;30m",   "\x1b[1;34m",   "\x1b[1;32m",   "\x1b[1;36m",   "\x1b[1;31m",
    "\x1b[1;35m",   "\x1b[1;33m",   "\x1b[1;37m",   "\x1b[0;5;34m", "\x1b[0;5;32m", "\x1b[0;5;36m",
    "\x1b[0;5;31m", "\x1b[0;5;35m", "\x1b[0;5;33m", "\x1b[0;5;37m", "\x1b[1;5;30m", "\x1b[1;5;34m",
    "\x1b[1;5;32m", "\x1b[1;5;36m", "\x1b[1;5;31m", "\x1b[1;5;35m", "\x1b[1;5;33m", "\x1b[1;5;37m",
};

// The summary is a printf format and must hold exactly one %s, while the prompt is written as it
// is.
struct ColorSlot {
  char key;             // its key in the colour menu
  const char* summary;  // its line in the colour menu; %s is the slot's string
  std::string_view prompt;
};

// In slot order, the order of kColorSlots.
constexpr std::array<ColorSlot, 11> kSlots = {{
    {'N', "\x1b[0mN) %sThis is the color used in FUP-row\n",
     "\nChoose the color for Fup-row [1-31] :"},
    {'O', "\x1b[0mO) %sThis is the color used in FDOWN-row\n",
     "\nChoose the color for Fdown-row [1-31] :"},
    {'P', "\x1b[0mP) %sThis is the color used in BUP-row\n",
     "\nChoose the color for Bup-row [1-31] :"},
    {'Q', "\x1b[0mQ) %sThis is the color used in BDOWN-row\n",
     "\nChoose the color for Bdown-row [1-31] :"},
    {'R', "\x1b[0mR) %sThis is the color used in CALLS-row\n",
     "\nChoose the color for Calls-row [1-31] :"},
    {'S', "\x1b[0mS) %sThis is the color used in MSG-row\n",
     "\nChoose the color for Msgs-row [1-31] :"},
    {'T', "\x1b[0mT) %sThis is the color used in NAME-row\n",
     "\nChoose the color for Name-row [1-31] :"},
    {'U', "\x1b[0mU) %sThis is the color used in RANK-row\n",
     "\nChoose the color for Rank-row [1-31] :"},
    {'V', "\x1b[0mV) %sThis is the color used in LINE-row\n",
     "\nChoose the color for separator lines [1-31] :"},
    {'W', "\x1b[0mW) %sThis is the color used in POINTS-row\n",
     "\nChoose the color for Points-row [1-31] :"},
    {'X', "\x1b[0mX) %sThis is the color used as END-color\n\n",
     "\nChoose the color which will remain after bulletin has been viewed:\n"},
}};
// This catches a missing or extra slot but not two in swapped order, which would store a colour
// under the wrong row.
static_assert(kSlots.size() == kColorSlots.size());

/// Asks for slot `slot` (0-based) until a valid number has been stored.
Flow RunColorPrompt(Session& session, std::size_t slot) {
  ColorField& field = session.settings.record.*kColorSlots[slot];
  while (true) {
    ClearScreen(session);
    for (std::string_view line : kChart) session.console.Write(line);
    session.console.Write(kSlots[slot].prompt);
    std::optional<std::string> line = session.console.ReadLine();
    // Input that ends here leaves the slot's old sequence in place.
    if (!line) return Flow::kEndOfInput;
    if (std::optional<int> choice = CheckedChartNumber(*line)) {
      // For 31 the sequence is empty, so the slot becomes an empty string.
      SetFieldText(field, ChartSequence(*choice));
      return Flow::kDone;
    }
    session.next_screen_message = kInvalidColor;
  }
}

void DrawColorMenu(Session& session) {
  ClearScreen(session);
  session.console.Write(kMenuHeading);
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // The slot's own sequence precedes the description, so the line shows in its colour; the reset
    // that opens the next summary keeps it from spreading.
    session.console.Write(
        Format(kSlots[i].summary, FieldString(session.settings.record.*kColorSlots[i]).c_str()));
  }
  session.console.Write(kMenuFooter);
}

// The colour menu's keys: a slot's key asks for that slot, 0 goes back.
constexpr auto kMenuKeys = [] {
  std::array<MenuKey, kSlots.size() + 1> keys{};
  // The slot index goes along with the key, so one handler serves every slot.
  for (std::size_t i = 0; i < kSlots.size(); ++i) keys[i] = {kSlots[i].key, &RunColorPrompt, i};
  keys.back() = {'0'};
  return keys;
}();

}  // namespace

std::string_view ChartSequence(int number) {
  // 31 and numbers out of range share the empty result, which keeps the index below within 0 to
  // 29.
  if (number < kFirstChartNumber || number >= kNoColorNumber) return {};
  return kChartSequences[static_cast<std::size_t>(number - kFirstChartNumber)];
}

Flow RunColorMenu(Session& session) {
  return RunMenu(session, &DrawColorMenu, kMenuKeys) ? Flow::kDone : Flow::kEndOfInput;
}

Flow RunColorPass(Session& session) {
  session.next_screen_message = kAnsiWarning;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // Slots answered before the input ended keep their new colours in the session's settings.
    if (RunColorPrompt(session, i) == Flow::kEndOfInput) return Flow::kEndOfInput;
  }
  session.next_screen_message = kPassCompleted;
  return Flow::kDone;
}

}  // namespace vexal
