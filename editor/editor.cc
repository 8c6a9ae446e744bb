#include "editor/editor.h"

#include <variant>

#include "common/config_read.h"
#include "common/confrec.h"
#include "common/exit_codes.h"
#include "common/info_option.h"
#include "common/tail_block.h"
#include "common/text_format.h"
#include "common/version.h"
#include "editor/color_config.h"
#include "editor/config_file.h"
#include "editor/config_settings.h"
#include "editor/main_menu.h"
#include "editor/prompts.h"
#include "editor/session.h"

namespace vexal {
namespace {

constexpr std::string_view kNotEnoughParameters = "Error: Not enough parameters!\n";
constexpr std::string_view kUsage = "USAGE: VEXALCFG <cfgfile>\n";
// What --help and --version print; neither touches a file. The usage line
// also follows the refusal of an unknown option.
constexpr char kHelpUsage[] = "Usage: vexalcfg CFGFILE\n";
constexpr char kHelpAfterUsage[] =
    "Creates or edits the configuration file CFGFILE of vexal: the users\n"
    "listed, the point weights, the paths of the user file and of the\n"
    "bulletins, the colours and the excluded users. A new file is walked\n"
    "through every setting; S saves, 0 quits without saving. The editor\n"
    "keeps no log: everything it says goes to standard output. (vexal's run\n"
    "log is vexal.log in the folder of CFGFILE, or the file that VEXAL_LOG\n"
    "names.)\n"
    "Exit codes: 0 saved or quit without saving; 1 no argument; 99 the file\n"
    "could not be opened, locked, read, created or written, is not a\n"
    "configuration, a damaged file was kept, or the input ended before S or 0.\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
    "  --show CFGFILE  print the configuration as text; nothing is written\n"
    "  --set NAME=VALUE... CFGFILE  change the named fields, as --show names\n"
    "                  and writes them\n"
    "  --load TEXTFILE CFGFILE  write the whole configuration from the text\n"
    "                  that --show prints (TEXTFILE - is standard input)\n"
    "More in the manual page: man vexalcfg\n";
constexpr char kVersionInfo[] = "vexalcfg %s\n";
constexpr char kProgram[] = "vexalcfg";

// The console texts keep their old wording and spelling ("occured", "for
// wb!"), as users and scripts already see them.
constexpr char kDamagedFile[] =
    "An error occured when reading VEXAL configuration file %s: Press A to\nabort, any other key "
    "to DELETE it and continue\n";
constexpr char kCannotCreate[] = "Can't open file %s for wb!\n";
constexpr char kCannotWrite[] = "Can't write file %s!\n";

/// How a run of the editor ended.
enum class Outcome {
  kSaved,
  kAborted,
  kNoArgument,
  kDamagedFileKept,  // the user chose to abort at the damaged-file question
  kEndOfInput,
  kReadFailed,         // or refused unread; the reason goes to standard error
  kNotAConfiguration,  // said on standard error
  kCreateFailed,
  kLocked,  // another process holds the file; reported as a failed create
  kWriteFailed,
};

/// How a run ended, and the line for standard error, if any.
struct Ending {
  Outcome outcome;
  std::string error = {};
};

/// The whole dialogue after the argument check; returns how it ended. A
/// damaged file (shorter than the record) stays as it is until S saves the
/// new configuration over it; a file that this start created is removed
/// again unless S saves it.
Ending Edit(const std::string& path, Console& console) {
  ConfigFile file;
  ConfigSettings settings;
  bool loaded = false;
  switch (file.OpenExisting(path)) {
    case ConfigFile::OpenResult::kLocked:
      // Creating now would race with the process that holds the file.
      return {Outcome::kLocked, FileReasonLine(path, file.error())};
    case ConfigFile::OpenResult::kRefused:
      // Neither read nor offered for deletion, and nothing made in its place.
      return {Outcome::kReadFailed, FileReasonLine(path, file.error())};
    case ConfigFile::OpenResult::kNotOpened:
      if (!file.Create(path)) return {Outcome::kCreateFailed, FileReasonLine(path, file.error())};
      break;
    case ConfigFile::OpenResult::kOpened: {
      const ConfigRead read = file.Read();
      if (const auto* failed = std::get_if<FileError>(&read.outcome)) {
        return {Outcome::kReadFailed, FileReasonLine(path, *failed)};
      }
      if (const auto* contents = std::get_if<ConfigContents>(&read.outcome)) {
        loaded = true;
        settings = SettingsOf(*contents);
        // A block naming an unknown size is shown, and saved, as the older size.
        if (settings.user_record_size != kCurrentUserRecordSize) {
          settings.user_record_size = kOlderUserRecordSize;
        }
        break;
      }
      const RefusedConfig& refused = std::get<RefusedConfig>(read.outcome);
      if (refused.why == NotAConfiguration::Why::kForeign) {
        return {Outcome::kNotAConfiguration, RefusalLine(path, refused)};
      }
      // What the failed read delivered stays in the record; the walk-through
      // then overwrites everything but the excluded names.
      settings.record = DecodeConfrec(std::span(read.image).first<kConfrecSize>());
      console.Write(Format(kDamagedFile, path.c_str()));
      Key key = console.ReadKey();
      if (key.is_end()) return {Outcome::kEndOfInput};
      if (key.Is('A')) return {Outcome::kDamagedFileKept};
      break;
    }
  }

  Session session{console, settings};
  Outcome outcome = Outcome::kSaved;
  if (!loaded && (RunSettingPass(session) == Flow::kEndOfInput ||
                  RunColorPass(session) == Flow::kEndOfInput)) {
    outcome = Outcome::kEndOfInput;
  } else {
    switch (RunMainMenu(session)) {
      case MenuExit::kEndOfInput:
        outcome = Outcome::kEndOfInput;
        break;
      case MenuExit::kAbort:
        outcome = Outcome::kAborted;
        break;
      case MenuExit::kSave:
        break;
    }
  }
  if (outcome != Outcome::kSaved) {
    file.RemoveIfCreated();
    return {outcome};
  }
  if (!file.Save(settings)) return {Outcome::kWriteFailed, FileReasonLine(path, file.error())};
  return {Outcome::kSaved};
}

}  // namespace

int RunEditor(std::span<const std::string> args, Console& console,
              const std::function<void(std::string_view)>& errors) {
  // --show, the one option that only the editor takes, is answered before
  // this (main.cc); here come the ones that both programs share.
  switch (InfoOptionOf(args)) {
    case InfoOption::kHelp:
      console.Write(kHelpUsage);
      console.Write(kHelpAfterUsage);
      console.Flush();
      return kExitSuccess;
    case InfoOption::kVersion:
      console.Write(Format(kVersionInfo, kVersion));
      console.Flush();
      return kExitSuccess;
    case InfoOption::kUnknown:
      errors(UnknownOptionMessage(kProgram, args[0]) + kHelpUsage);
      return kExitUsage;
    case InfoOption::kNone:
      break;
  }
  const Ending ending = args.empty() ? Ending{Outcome::kNoArgument} : Edit(args[0], console);
  const std::string path = args.empty() ? std::string() : args[0];
  int code = kExitFailure;
  switch (ending.outcome) {
    case Outcome::kSaved:
    case Outcome::kAborted:
      code = kExitSuccess;
      break;
    case Outcome::kNoArgument:
      console.Write(kNotEnoughParameters);
      console.Write(kUsage);
      code = kExitUsage;
      break;
    case Outcome::kEndOfInput:
      errors(kNothingSaved);
      break;
    case Outcome::kDamagedFileKept:
    case Outcome::kReadFailed:
    case Outcome::kNotAConfiguration:
      break;
    case Outcome::kCreateFailed:
    case Outcome::kLocked:
      console.Write(Format(kCannotCreate, path.c_str()));
      break;
    case Outcome::kWriteFailed:
      console.Write(Format(kCannotWrite, path.c_str()));
      break;
  }
  // The dialogue's colours end with it, however it ended.
  console.Write(kEndColors);
  console.Flush();
  if (!ending.error.empty()) errors(ending.error);
  return code;
}

}  // namespace vexal
