// The steps of a run before it writes anything, which the run and its dry
// run (vexal --check) share: reading the configuration, opening the user
// file, checking (and for the run, making) the snapshot folder and the web
// folder, locating and refusing every file the run writes and holding it
// (for the dry run, probing it), and the one reading of the user file; and
// the failure that each step can end with, in the texts that the console,
// the log and standard error get. The dry run takes each step as the run
// does, but writes nothing, makes nothing and removes nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/replaced_file.h"
#include "common/unique_fd.h"
#include "common/web_block.h"
#include "generator/board/userrec.h"
#include "generator/board_reading.h"
#include "generator/periods/period_run.h"
#include "generator/run_outputs.h"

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
// A snapshot or web folder that cannot be made, opened or listed, or is
// refused.
inline constexpr char kConsoleFolderOpen[] = "Can't open folder %s!\n";
inline constexpr char kLogFolderOpen[] = "* ERROR: Can't open snapshot folder %s!\n";
inline constexpr char kLogWebFolderOpen[] = "* ERROR: Can't open web folder %s!\n";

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
  FivesBlock fives;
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

/// Whether a step is taken (kRun) or, for the dry run, only checked
/// (kCheck): in the dry run a folder is not made, a file is not held but
/// opened and locked as the run would and let go, and nothing is removed.
enum class StepMode { kRun, kCheck };

/// The board's own files, which no output may be: where the user file, the
/// configuration file and the run log lie.
struct BoardFiles {
  FileIdentity user;
  FileIdentity config;
  FileIdentity log;
};

/// The board's files open as `user_fd` and `config_fd`, and the run log at
/// `log_path`, open as `log_fd` (-1 for a log that is not there yet, which
/// the run would make at that path).
BoardFiles BoardFilesOf(int user_fd, int config_fd, int log_fd, const std::string& log_path);

/// Checks the snapshot folder of `configuration` as a folder and, in a run,
/// makes it when it is missing; opens it when it is there (or was made) and
/// starts the period part of the run with it from `setup` into `run`. In the
/// dry run `missing` says that the run would make the folder (`run` stays
/// empty then). Returns the failure, in the snapshot folder's lines, of a
/// folder that is refused (a file, or another account's symbolic link) or
/// cannot be made, opened or listed.
std::optional<Failure> StartPeriods(const RunConfiguration& configuration,
                                    const PeriodRunSetup& setup, StepMode mode,
                                    std::optional<PeriodRun>& run, bool& missing);

/// Locates every bulletin of `outputs` and holds it (in the dry run, probes
/// it), touching none, so that a run that cannot hold one, or fails before
/// it writes them, keeps yesterday's bulletins for the callers. No bulletin
/// may be one of `board`'s files, nor a bulletin before it (a device
/// excepted, which may take several). Returns the failure of the first
/// bulletin refused or not held.
std::optional<Failure> HoldBulletins(RunOutputs& outputs, const BoardFiles& board, StepMode mode);

/// With a web folder: checks it as a folder and, in a run, makes it when it
/// is missing; then locates every page of `outputs` and holds it (in the dry
/// run, probes it), as HoldBulletins does: no page may be one of `board`'s
/// files, a bulletin, or a page before it. In the dry run `missing` says that
/// the run would make the folder (its pages are then all new). Returns the
/// failure of the folder (in the web folder's lines) or of the first page
/// refused or not held.
std::optional<Failure> HoldWebPages(RunOutputs& outputs, const BoardFiles& board, StepMode mode,
                                    bool& missing);

/// Removes the temporary files that killed runs left in every folder that
/// the run writes into: those of the outputs held in `outputs`, the web
/// folder and the snapshot folder `snapshot_folder` (none when empty).
void RemoveStaleTemporaries(const RunOutputs& outputs, const std::string& snapshot_folder);

/// The run's one reading of the user file at `path`, open as `user_fd`, into
/// `reading`: every bulletin is written from it, FIVES and the period
/// bulletins through the collectors of `optional` when the run makes them.
/// Returns the failure when a read of the file fails.
std::optional<Failure> ReadTheBoard(int user_fd, const std::string& path, UserrecLayout layout,
                                    const Confrec& config, const OptionalCollectors& optional,
                                    std::optional<BoardReading>& reading);

}  // namespace vexal
