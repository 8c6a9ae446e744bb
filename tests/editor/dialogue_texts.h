// The editor's screens as the user sees them, written out here on their own
// (not taken from the editor's sources), so that a transcript test catches a
// wrong byte in any text as well as a wrong order of texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vexal::dialogue {

// Kept as a literal of its own because a hex escape runs on through any hex digits that follow it.
// Ending the literal here keeps the escape at one byte, whatever text is joined on next.
#define ESC "\x1b"
// Cursor home, then erase the whole display: 3 + 4 = 7 bytes. It has to be a macro, since only
// literal tokens join with neighbouring literals at compile time. Both macros are undefined at the
// end of the header so that they don't leak into the files that include it.
#define CLS ESC "[H" ESC "[2J"

// The same seven bytes with a known length, for code that joins strings at run time or needs to
// skip the clear.
inline constexpr std::string_view kCls = CLS;
/// The last output of every run of the dialogue, however it ends.
inline constexpr std::string_view kEndColors = ESC "[0m";

/// `screen`, which starts with its clear, with `message` shown right after
/// the clear: where a message said just before a clear stands.
inline std::string WithMessage(std::string_view message, const std::string& screen) {
  // Cuts the first seven bytes of the screen without checking that they are the clear, then puts a
  // fresh clear in front. With kInvalidValue and Prompt('B') the result is the clear, "\nInvalid
  // value!\n", then "\nHow many points...", so a blank line separates the two texts. A screen
  // shorter than the clear makes substr throw std::out_of_range.
  return std::string(kCls) + std::string(message) + screen.substr(kCls.size());
}

// ---- start and the configuration file
inline std::string DamagedFileQuestion(std::string_view path) {
  // The line break sits between "to" and "abort" whatever the length of the path; the text is not
  // wrapped to fit.
  return "An error occured when reading VEXAL configuration file " + std::string(path) +
         ": Press A to\nabort, any other key to DELETE it and continue\n";
}
inline std::string CannotOpen(std::string_view path) {
  return "Can't open file " + std::string(path) + " for wb!\n";
}
inline std::string CannotWrite(std::string_view path) {
  return "Can't write file " + std::string(path) + "!\n";
}
inline constexpr std::string_view kUsage =
    "Error: Not enough parameters!\nUSAGE: VEXALCFG <cfgfile>\n";

// ---- main menu
/// The values as the main menu shows them.
struct MenuValues {
  // Values are held as finished text, not numbers, so number formatting is up to the test: "5" and
  // "5.0" give different menus.
  std::string users = "0";
  std::string kbup = "0.0", kbdown = "0.0", call = "0.0", fileup = "0.0", filedown = "0.0",
              msg = "0.0";
  // Empty by default, in which case the menu line ends right after the label and its space.
  std::string userfile, apex, dregs, tally;
  std::string record_size = "239";
  std::string week{}, month{}, snapshots{};          // the period block's paths
  std::string web{};                                 // the web block's folder
  std::string fives{}, week_fives{}, month_fives{};  // the FIVES block's paths
};

inline std::string MainMenu(const MenuValues& v) {
  // The adjacent literals join before the first +, so that + already has a std::string on its
  // right. Colours change only at the start of a line and hold until the next change: A is bold
  // blue, B to G cyan, H to K magenta, L and the rest green, and the last sequence returns to
  // plain white. Inserted values therefore take the colour of their line. S is the save key, so
  // the folder and bulletin lines go from R to T and S comes after V.
  return CLS ESC
         "[1;34m\n\nYour previous VEXAL configuration is this:\n\n"
         "A) Users listed: " +
         v.users + "\n" ESC "[1;36mB) Points given for each KB uploaded: " + v.kbup +
         "\nC) Points taken for each KB downloaded: " + v.kbdown +
         "\nD) Points given for each call to BBS: " + v.call +
         "\nE) Points given for each file uploaded: " + v.fileup +
         "\nF) Points taken for each file downloaded: " + v.filedown +
         "\nG) Points given for each written message: " + v.msg +
         "\n" ESC "[1;35mH) BBBS user file: " + v.userfile + "\nI) APEX bulletin name: " + v.apex +
         "\nJ) DREGS bulletin name: " + v.dregs + "\nK) TALLY bulletin name: " + v.tally +
         "\n" ESC
         "[1;32mL) Color Configuration\nM) Choose Exclude-users\n"
         "N) BBBS user file record size: " +
         v.record_size + " bytes\nO) WEEK bulletin name: " + v.week +
         "\nP) MONTH bulletin name: " + v.month + "\nQ) Snapshot folder: " + v.snapshots +
         "\nR) Web page folder: " + v.web + "\nT) FIVES bulletin name: " + v.fives +
         "\nU) WEEK FIVES bulletin name: " + v.week_fives +
         "\nV) MONTH FIVES bulletin name: " + v.month_fives +
         "\nS) Save configuration and quit\n0) Abort all changes and quit\n" ESC "[0;37m\n\n";
}

// ---- setting prompts, each shown on a cleared screen
inline std::string Prompt(char key) {
  // Keys are the capital letters of the main menu. L, M, N, S and 0 have no case here and reach
  // the fallback, as does a lower-case letter.
  switch (key) {
    case 'A':
      // The one prompt without a newline between the clear and its text, so it starts on the top
      // row.
      return CLS "How many users will be listed? [1-99]\n";
    case 'B':
      return CLS "\nHow many points should user get of each uploaded KB? [0.0-100.0]\n";
    case 'C':
      // Points taken are entered as negative numbers: the range reads from -100.0 up to 0.0, here
      // and for F.
      return CLS "\nHow many points should user get of each downloaded KB? [-100.0-0.0]\n";
    case 'D':
      return CLS "\nHow many points should user get of each call? [0.0-100.0]\n";
    case 'E':
      return CLS "\nHow many points should user get of each uploaded file? [0.0-100.0]\n";
    case 'F':
      return CLS "\nHow many points should user get of each downloaded file? [-100.0-0.0]\n";
    case 'G':
      return CLS "\nHow many points should user get of each written message? [0.0-100.0]\n";
    case 'H':
      return CLS "\nName and location of BBBS user file, max. 100 characters\n";
    case 'I':
      return CLS "\nName and location of the apex bulletin file, max. 100 characters\n";
    case 'J':
      return CLS "\nName and location of the dregs bulletin file, max. 100 characters\n";
    case 'K':
      return CLS "\nName and location of the tally bulletin file, max. 100 characters\n";
    case 'O':
      return CLS "\nName and location of the week bulletin file, max. 100 characters\n";
    case 'P':
      return CLS "\nName and location of the month bulletin file, max. 100 characters\n";
    case 'Q':
      return CLS "\nFolder for the daily snapshots of WEEK and MONTH, max. 100 characters\n";
    case 'R':
      return CLS "\nFolder for the web page of the bulletins, max. 100 characters\n";
    case 'T':
      return CLS "\nName and location of the FIVES bulletin file, max. 100 characters\n";
    case 'U':
      return CLS "\nName and location of the week FIVES bulletin file, max. 100 characters\n";
    case 'V':
      return CLS "\nName and location of the month FIVES bulletin file, max. 100 characters\n";
  }
  // Has no clear in front, so it differs from all the prompts above and a wrong key shows up as a
  // mismatch. WithMessage would cut "no such" from it and leave " prompt".
  return "no such prompt";
}
inline constexpr std::string_view kInvalidValue = "\nInvalid value!\n";
inline constexpr std::string_view kNameTooLong = "\nName is too long!\n";

// ---- colours
inline constexpr std::string_view kChart =
    "\n    " ESC "[?7h" ESC "[255D" ESC "[5C" ESC "[0;34m1. Sample" ESC "[5C" ESC
    "[32m2. Sample" ESC "[5C" ESC "[36m3. Sample" ESC "[5C" ESC "[31m4. Sample" ESC "[5C" ESC
    "[35m5. Sample\n" ESC "[5C" ESC "[33m6. Sample" ESC "[5C" ESC "[37m7. Sample" ESC "[5C" ESC
    "[1;30m8. Sample     " ESC "[34m9. Sample    " ESC
    "[32m10. Sample\n"
    "    " ESC "[36m11. Sample    " ESC "[31m12. Sample    " ESC "[35m13. Sample    " ESC
    "[33m14. Sample    " ESC
    "[37m15. Sample\n"
    "    " ESC "[0;5;34m16. Sample    " ESC "[32m17. Sample    " ESC "[36m18. Sample    " ESC
    "[31m19. Sample    " ESC
    "[35m20. Sample\n"
    "    " ESC "[33m21. Sample    " ESC "[37m22. Sample    " ESC "[1;30m23. Sample    " ESC
    "[34m24. Sample    " ESC
    "[32m25. Sample\n"
    "    " ESC "[36m26. Sample    " ESC "[31m27. Sample    " ESC "[35m28. Sample    " ESC
    "[33m29. Sample    " ESC "[37m30. Sample\n" ESC "[0m" ESC "[255D\n\n";

// Ordered by colour slot, matching the order of the strings in ColorMenu. The first ten texts end
// at the colon, leaving the cursor on the same line; the eleventh names no range and ends with a
// newline.
inline constexpr std::array<std::string_view, 11> kColorPromptTexts = {
    "\nChoose the color for Fup-row [1-31] :",
    "\nChoose the color for Fdown-row [1-31] :",
    "\nChoose the color for Bup-row [1-31] :",
    "\nChoose the color for Bdown-row [1-31] :",
    "\nChoose the color for Calls-row [1-31] :",
    "\nChoose the color for Msgs-row [1-31] :",
    "\nChoose the color for Name-row [1-31] :",
    "\nChoose the color for Rank-row [1-31] :",
    "\nChoose the color for separator lines [1-31] :",
    "\nChoose the color for Points-row [1-31] :",
    "\nChoose the color which will remain after bulletin has been viewed:\n",
};

/// The prompt for colour slot `slot` (1 to 11) on its cleared screen with the chart.
inline std::string ColorPrompt(int slot) {
  // Slots count from 1 and the array from 0, so slot 1 reads entry 0 and slot 11 entry 10. The
  // index isn't checked; the caller must stay within 1 to 11.
  return std::string(kCls) + std::string(kChart) + std::string(kColorPromptTexts[slot - 1]);
}
inline constexpr std::string_view kInvalidColor = "\nInvalid color!\n";
// Contains no escape sequences itself, so it reads properly even without the driver it asks for.
inline constexpr std::string_view kAnsiWarning =
    "\nNow we begin the last part of the configuration. Please make\nsure that your ANSI-driver "
    "has been loaded or you won't see any colors, only\nANSI-code sequences.\n\n\n";
inline constexpr std::string_view kColorPassDone = "\nColorconfiguration has been completed!\n";

/// The colour menu with the eleven slots' strings.
inline std::string ColorMenu(const std::array<std::string, 11>& s) {
  // Slot strings go in unchanged just before their sentence, so a colour sequence there paints
  // that sentence. The reset at the start of a line keeps the letter plain: with green in s[1],
  // "O) " is plain and the FDOWN sentence green. Letters N to X stand for s[0] to s[10], apart
  // from their main menu meanings. No reset follows s[10], so the closing instructions appear in
  // the END colour.
  return CLS "\nYour previous VEXAL color configuration is this:\n\n" ESC "[0mN) " + s[0] +
         "This is the color used in FUP-row\n" ESC "[0mO) " + s[1] +
         "This is the color used in FDOWN-row\n" ESC "[0mP) " + s[2] +
         "This is the color used in BUP-row\n" ESC "[0mQ) " + s[3] +
         "This is the color used in BDOWN-row\n" ESC "[0mR) " + s[4] +
         "This is the color used in CALLS-row\n" ESC "[0mS) " + s[5] +
         "This is the color used in MSG-row\n" ESC "[0mT) " + s[6] +
         "This is the color used in NAME-row\n" ESC "[0mU) " + s[7] +
         "This is the color used in RANK-row\n" ESC "[0mV) " + s[8] +
         "This is the color used in LINE-row\n" ESC "[0mW) " + s[9] +
         "This is the color used in POINTS-row\n" ESC "[0mX) " + s[10] +
         "This is the color used as END-color\n\n"
         "\n\nPress letters N-X to change or 0 to return to the main menu\n\n";
}

// ---- excluded names
inline std::string ExclusionList(const std::array<std::string, 5>& n) {
  // A to E stand for n[0] to n[4]. An empty name still keeps its line, with nothing after the
  // letter.
  return CLS "\n\n\nThese persons will NOT be listed in VEXAL bulletins:\n\nA) " + n[0] + "\nB) " +
         n[1] + "\nC) " + n[2] + "\nD) " + n[3] + "\nE) " + n[4] +
         "\n\n\nPress letters A-E to change or 0 to return to main menu\n";
}
// Carries no clear, unlike the setting prompts, so it can't be passed to WithMessage as a screen.
inline constexpr std::string_view kNamePrompt =
    "Enter name of person to exclude, enter to clear, max. 30 characters.\n";
inline std::string NameLongerThan30(std::string_view name) {
  // Repeats the name in full, without shortening it. The length isn't tested here; by the wording,
  // 30 characters still fit and 31 are too many.
  return "Name " + std::string(name) + " is longer than 30 characters! Please re-enter.\n";
}

#undef CLS
#undef ESC

}  // namespace vexal::dialogue
