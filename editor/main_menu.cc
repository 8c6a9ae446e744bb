#include "editor/main_menu.h"

#include <optional>
#include <string>

#include "common/text_format.h"
#include "editor/color_config.h"
#include "editor/exclusion_editor.h"
#include "editor/prompts.h"

namespace vexal {
namespace {

constexpr std::string_view kHeading =
    "\x1b[1;34m\n\nYour previous VEXAL configuration is this:\n\n";
constexpr char kUsersListed[] = "A) Users listed: %d\n";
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
constexpr std::string_view kExitCommands =
    "S) Save configuration and quit\n"
    "0) Abort all changes and quit\n\x1b[0;37m"
    "\n\n";

void DrawMainMenu(Session& session) {
  const Confrec& r = session.record;
  Console& out = session.console;
  out.Write(kClearScreen);
  out.Write(kHeading);
  out.Write(Format(kUsersListed, r.userstoshow));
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
  out.Write(Format(kRecordSize, static_cast<int>(session.user_record_size)));
  out.Write(kExitCommands);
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
    } else if (key.Is('N')) {
      session.user_record_size = session.user_record_size == kCurrentUserRecordSize
                                     ? kOlderUserRecordSize
                                     : kCurrentUserRecordSize;
    } else if (key.Is('S')) {
      return MenuExit::kSave;
    } else if (key.Is('0')) {
      return MenuExit::kAbort;
    }
    if (flow == Flow::kEndOfInput) return MenuExit::kEndOfInput;
  }
}

}  // namespace vexal
