/*
 * Draws the editor's home screen from the session's settings and turns key presses into changes to
 * them. A table built at compile time joins each key to a handler and an index, and RunMenu works
 * through it until a key without a handler is pressed or the input ends. The handlers change
 * session.settings in place and nothing here writes the file, so the caller must save when the
 * result is kSave.
 */
#include "editor/main_menu.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text_format.h"
#include "editor/color_config.h"
#include "editor/exclusion_editor.h"
#include "editor/menu_loop.h"
#include "editor/prompts.h"

namespace vexal {
namespace {

constexpr std::string_view kHeading =
    "\x1b[1;34m\n\nYour previous VEXAL configuration is this:\n\n";
constexpr char kUsersListed[] = "A) Users listed: %d\n";
// This colour holds through line G, since the next escape comes with H; the lines must be written
// in this order to keep their colours.
constexpr char kKbUpPoints[] = "\x1b[1;36mB) Points given for each KB uploaded: %.1f\n";
constexpr char kKbDownPoints[] = "C) Points taken for each KB downloaded: %.1f\n";
constexpr char kCallPoints[] = "D) Points given for each call to BBS: %.1f\n";
constexpr char kFileUpPoints[] = "E) Points given for each file uploaded: %.1f\n";
constexpr char kFileDownPoints[] = "F) Points taken for each file downloaded: %.1f\n";
constexpr char kMsgPoints[] = "G) Points given for each written message: %.1f\n";
constexpr char kUserFile[] = "\x1b[1;35mH) BBBS user file: %s\n";
constexpr char kApexFile[] = "I) APEX bulletin name: %s\n";
constexpr char kDregsFile[] = "J) DREGS bulletin name: %s\n";
constexpr char kTallyFile[] = "K) TALLY bulletin name: %s\n";
constexpr std::string_view kMenuCommands =
    "\x1b[1;32m"
    "L) Color Configuration\n"
    "M) Choose Exclude-users\n";
constexpr char kRecordSize[] = "N) BBBS user file record size: %d bytes\n";
constexpr char kWeekFile[] = "O) WEEK bulletin name: %s\n";
constexpr char kMonthFile[] = "P) MONTH bulletin name: %s\n";
constexpr char kSnapshotFolder[] = "Q) Snapshot folder: %s\n";
constexpr char kWebFolder[] = "R) Web page folder: %s\n";
constexpr char kFivesFile[] = "T) FIVES bulletin name: %s\n";
constexpr char kWeekFivesFile[] = "U) WEEK FIVES bulletin name: %s\n";
constexpr char kMonthFivesFile[] = "V) MONTH FIVES bulletin name: %s\n";
// The reset after the last entry ends the bold green that kMenuCommands began, so later text does
// not inherit it.
constexpr std::string_view kExitCommands =
    "S) Save configuration and quit\n"
    "0) Abort all changes and quit\n\x1b[0;37m"
    "\n\n";

void DrawMainMenu(Session& session) {
  const Confrec& r = session.settings.record;
  Console& out = session.console;
  ClearScreen(session);
  out.Write(kHeading);
  out.Write(Format(kUsersListed, r.userstoshow));
  // Only the display is rounded to one decimal: a weight of 1.26 shows as 1.3, while the record
  // keeps its own value.
  out.Write(Format(kKbUpPoints, static_cast<double>(r.kbuppoints)));
  out.Write(Format(kKbDownPoints, static_cast<double>(r.kbdownpoints)));
  out.Write(Format(kCallPoints, static_cast<double>(r.callpoints)));
  out.Write(Format(kFileUpPoints, static_cast<double>(r.fileuppoints)));
  out.Write(Format(kFileDownPoints, static_cast<double>(r.filedownpoints)));
  out.Write(Format(kMsgPoints, static_cast<double>(r.msgpoints)));
  out.Write(Format(kUserFile, FieldString(r.userfile).c_str()));
  out.Write(Format(kApexFile, FieldString(r.toplistfile).c_str()));
  out.Write(Format(kDregsFile, FieldString(r.bottomlistfile).c_str()));
  out.Write(Format(kTallyFile, FieldString(r.statsfile).c_str()));
  out.Write(kMenuCommands);
  const ConfigSettings& s = session.settings;
  out.Write(Format(kRecordSize, static_cast<int>(s.user_record_size)));
  out.Write(Format(kWeekFile, FieldString(s.period.weeklistfile).c_str()));
  out.Write(Format(kMonthFile, FieldString(s.period.monthlistfile).c_str()));
  out.Write(Format(kSnapshotFolder, FieldString(s.period.snapshotdir).c_str()));
  out.Write(Format(kWebFolder, FieldString(s.web.webfolder).c_str()));
  out.Write(Format(kFivesFile, FieldString(s.fives.fivesfile).c_str()));
  out.Write(Format(kWeekFivesFile, FieldString(s.fives.weekfivesfile).c_str()));
  out.Write(Format(kMonthFivesFile, FieldString(s.fives.monthfivesfile).c_str()));
  out.Write(kExitCommands);
}

Flow EnterColorMenu(Session& session, std::size_t) { return RunColorMenu(session); }

Flow EnterExclusionEditor(Session& session, std::size_t) { return RunExclusionEditor(session); }

Flow SwitchRecordSize(Session& session, std::size_t) {
  std::uint16_t& size = session.settings.user_record_size;
  // Any size but the current one becomes the current one; Edit has already turned unknown sizes
  // into the older one, so two presses restore the size shown.
  size = size == kCurrentUserRecordSize ? kOlderUserRecordSize : kCurrentUserRecordSize;
  return Flow::kDone;
}

constexpr char kSaveKey = 'S';
constexpr char kAbortKey = '0';

// The main menu's keys: the setting prompts (A to K, O to R, T to V), L, M,
// N, and the two ways out.
constexpr auto kMenuKeys = [] {
  // The 5 counts the entries added after the prompts: L, M, N, S and 0. One entry too many would
  // fail to compile, but a count too large would leave an empty key in the table.
  std::array<MenuKey, kPromptKeys.size() + 5> keys{};
  std::size_t n = 0;
  // RunPrompt receives the key's position in kPromptKeys, so a key added there works here at once,
  // but its menu line must be added to DrawMainMenu by hand.
  for (std::size_t i = 0; i < kPromptKeys.size(); ++i) keys[n++] = {kPromptKeys[i], &RunPrompt, i};
  keys[n++] = {'L', &EnterColorMenu};
  keys[n++] = {'M', &EnterExclusionEditor};
  keys[n++] = {'N', &SwitchRecordSize};
  // Without a handler, the key itself is what RunMenu returns.
  keys[n++] = {kSaveKey};
  keys[n++] = {kAbortKey};
  return keys;
}();

}  // namespace

MenuExit RunMainMenu(Session& session) {
  const std::optional<char> left = RunMenu(session, &DrawMainMenu, kMenuKeys);
  if (!left) return MenuExit::kEndOfInput;
  // Only S and 0 leave the menu by key, so whatever is not S is 0; a third such key would count as
  // an abort.
  return *left == kSaveKey ? MenuExit::kSave : MenuExit::kAbort;
}

}  // namespace vexal
