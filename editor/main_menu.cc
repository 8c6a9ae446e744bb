#include "editor/main_menu.h"

#include <optional>
#include <string>

#include "editor/color_config.h"
#include "editor/exclusion_editor.h"
#include "editor/prompts.h"
#include "editor/text_format.h"

namespace vexal {
namespace {

constexpr std::string_view kHeading =
    "\x1b[1;34m\n\nYour previous VEXAL configuration is this:\n\n";
constexpr const char* kUsersListed = "A) Users listed: %d\n";
constexpr const char* kKbUpPoints = "\x1b[1;36mB) Points given for each KB uploaded: %.1f\n";
constexpr const char* kKbDownPoints = "C) Points taken for each KB downloaded: %.1f\n";
constexpr const char* kCallPoints = "D) Points given for each call to BBS: %.1f\n";
constexpr const char* kFileUpPoints = "E) Points given for each file uploaded: %.1f\n";
constexpr const char* kFileDownPoints = "F) Points taken for each file downloaded: %.1f\n";
constexpr const char* kMsgPoints = "G) Points given for each written message: %.1f\n";
constexpr std::string_view kUserFile = "\x1b[1;35mH) BBBS user file: %s\n";
constexpr std::string_view kApexFile = "I) APEX bulletin name: %s\n";
constexpr std::string_view kDregsFile = "J) DREGS bulletin name: %s\n";
constexpr std::string_view kTallyFile = "K) TALLY bulletin name: %s\n";
constexpr std::string_view kCommands =
    "\x1b[1;32m"
    "L) Color Configuration\n"
    "M) Choose Exclude-users\n"
    "S) Save configuration and quit\n"
    "0) Abort all changes and quit\n\x1b[0;37m"
    "\n\n";

void DrawMainMenu(Session& session) {
  const Confrec& r = session.record;
  Console& out = session.console;
  out.Write(kClearScreen);
  out.Write(kHeading);
  out.Write(FormatInt(kUsersListed, r.userstoshow));
  out.Write(FormatDouble(kKbUpPoints, r.kbuppoints));
  out.Write(FormatDouble(kKbDownPoints, r.kbdownpoints));
  out.Write(FormatDouble(kCallPoints, r.callpoints));
  out.Write(FormatDouble(kFileUpPoints, r.fileuppoints));
  out.Write(FormatDouble(kFileDownPoints, r.filedownpoints));
  out.Write(FormatDouble(kMsgPoints, r.msgpoints));
  out.Write(FormatText(kUserFile, {FieldText(r.userfile)}));
  out.Write(FormatText(kApexFile, {FieldText(r.toplistfile)}));
  out.Write(FormatText(kDregsFile, {FieldText(r.bottomlistfile)}));
  out.Write(FormatText(kTallyFile, {FieldText(r.statsfile)}));
  out.Write(kCommands);
}

}  // namespace

MenuExit RunMainMenu(Session& session) {
  while (true) {
    DrawMainMenu(session);
    Key key = session.console.ReadKey();
    if (key.is_end()) return MenuExit::kEndOfInput;
    session.console.Write(kClearScreen);
    Flow flow = Flow::kDone;
    if (std::optional<std::size_t> prompt = PromptForKey(key)) {
      flow = RunPrompt(session, *prompt);
    } else if (key.Is('L')) {
      flow = RunColorMenu(session);
    } else if (key.Is('M')) {
      flow = RunExclusionEditor(session);
    } else if (key.Is('S')) {
      return MenuExit::kSave;
    } else if (key.Is('0')) {
      return MenuExit::kAbort;
    }
    if (flow == Flow::kEndOfInput) return MenuExit::kEndOfInput;
  }
}

}  // namespace vexal
