// The steps of a run before it writes anything, which the run and its dry
// run (vexal --check) share: reading the configuration, opening the user
// file, the table of the run's bulletins and holding them, and the failure
// that each step can end with, in the texts that the console, the log and
// standard error get.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/period_block.h"
#include "common/unique_fd.h"
#include "common/web_block.h"
#include "generator/board/userrec.h"
#include "generator/bulletin_file.h"
#include "generator/periods/period_run.h"

namespace vexal {

// On standard error after a failure whose reason the system gave: the path and
// that reason.
inline constexpr char kReason[] = "vexal: %s: %s\n";
// A run log that cannot be opened, and a user file whose read fails.
inline constexpr char kConsoleLogOpen[] = "Can't open file %s for at!\n";
inline constexpr char kConsoleUserRead[] = "FATAL ERROR: CAN'T READ BBBS USER FILE %s!!!\n";
inline constexpr char kLogUserRead[] = "* ERROR: Can't read BBBS user file %s!\n";
// A bulletin, snapshot or web page that cannot be written.
inline constexpr char kConsoleWrite[] = "Can't write file %s!\n";
inline constexpr char kLogWrite[] = "* ERROR: Can't write file %s!\n";
// A snapshot folder that cannot be made, opened or listed.
inline constexpr char kConsoleFolderOpen[] = "Can't open folder %s!\n";
inline constexpr char kLogFolderOpen[] = "* ERROR: Can't open snapshot folder %s!\n";

/// A failed run: its console text, its log line (empty when there is none)
/// and its line for standard error (empty when the system gave no reason).
struct Failure {
  std::string console;
  std::string log;
  std::string reason;
};

/// The failure whose console text and log line are `console_format` and
/// `log_format` applied to the same arguments.
Failure FailureOf(const char* console_format, const char* log_format, ...)
    __attribute__((format(printf, 1, 3), format(printf, 2, 3)));

/// The failure of the file at `path`, named by both formats, that the system
/// refused for `error`.
Failure FileFailure(const char* console_format, const char* log_format, const std::string& path,
                    const FileError& error);

/// What the configuration file says, and the file itself, held open (and so
/// locked against a save by the editor and against a second run) until the
/// run ends.
struct RunConfiguration {
  UniqueFd fd;
  Confrec record;
  UserrecLayout layout = UserrecLayout::kOlder;
  PeriodBlock periods;
  WebBlock web;
};

/// Opens and reads the configuration file at `path` into `configuration`:
/// the record and the blocks that may follow it, in one read. Returns the
/// failure when it cannot be opened or read (a FIFO, a socket or a device is
/// refused as one that cannot be read, and so is a file whose read fails part
/// way), is no configuration, or names an unknown record size.
std::optional<Failure> ReadConfiguration(const std::string& path, RunConfiguration& configuration);

/// Opens the board's user file at `path` into `fd`. Returns the failure when
/// it cannot be opened, or when its size fits the other record layout rather
/// than `layout`: lists of such a file would be garbage.
std::optional<Failure> OpenBoardUserFile(const std::string& path, UserrecLayout layout,
                                         UniqueFd& fd);

/// One bulletin of the run: its name, its path, the log line of a failed
/// open, and the file once it is held.
struct BulletinEntry {
  const char* name;
  std::string path;
  const char* open_log;
  std::optional<HeldBulletin> file;
};

/// The bulletins of a run in the order they are written: APEX, DREGS and
/// TALLY, then WEEK and MONTH, those of `periods` that the run makes.
std::vector<BulletinEntry> BulletinTable(const Confrec& config,
                                         std::span<const PeriodBulletin> periods);

/// The files of the board that no bulletin may be: the user file, the
/// configuration file and the run log, open as `user_fd`, `config_fd` and
/// `log_fd` (a log that is not open, -1, is none).
std::vector<ForbiddenFile> BoardFiles(int user_fd, int config_fd, int log_fd);

/// The reason given when a bulletin's path is that of the bulletin `name`
/// before it.
std::string AlsoTheBulletin(const char* name);

/// The failure of a bulletin of `entry` that cannot be held for `error`.
Failure BulletinOpenFailure(const BulletinEntry& entry, const FileError& error);

/// Holds every bulletin of `table`, touching none, so that a run that cannot
/// hold one, or fails before it writes them, keeps yesterday's bulletins for
/// the callers. No bulletin may be one of `forbidden`, nor a bulletin before
/// it in the table (a device excepted, which may take several).
std::optional<Failure> HoldBulletins(std::span<BulletinEntry> table,
                                     std::vector<ForbiddenFile> forbidden);

}  // namespace vexal
