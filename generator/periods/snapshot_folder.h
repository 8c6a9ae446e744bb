// The folder where a run keeps its daily snapshots, held open once the run
// has checked it (and made it when missing, see run_steps.h), so every later
// step works on the same folder. Only files named as snapshots are ever
// listed, read, written or removed; nothing else in the folder is touched,
// but for the temporary files of killed runs, which the run removes.
//
// A snapshot is written through the file layer (replaced_file.h): under a
// temporary name in the same folder, flushed to disk and then renamed into
// place, so nobody ever sees half of one and a run killed at any point leaves
// no damaged snapshot. A write that fails removes its temporary file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_error.h"
#include "common/unique_fd.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_dates.h"

namespace vexal {

/// What a listing of the folder found.
struct SnapshotListing {
  /// The dates of the snapshots, ascending.
  std::vector<CalendarDate> dates;
};

/// Whether `file_name` is the name of a snapshot: a run of an earlier release
/// wrote its temporary file as "NAME.PID.tmp" for it.
bool IsSnapshotFileName(std::string_view file_name);

/// A snapshot read from the folder: the snapshot, or the reason the system
/// gave for not reading it; neither when the file is damaged.
struct SnapshotRead {
  std::optional<Snapshot> snapshot;
  std::optional<FileError> refused;
};

class SnapshotFolder {
 public:
  /// Opens the folder `path`. Returns nullopt and sets `error` when it cannot
  /// be opened or is not a folder.
  static std::optional<SnapshotFolder> Open(const std::string& path, FileError& error);

  /// Lists the snapshots in the folder. Returns nullopt and sets `error` when
  /// the folder cannot be listed.
  std::optional<SnapshotListing> List(FileError& error) const;

  /// The path of the snapshot of `date` as the log and messages show it: the
  /// folder as given, a "/" unless it already ends in one, and the file name.
  std::string PathOf(const CalendarDate& date) const;

  /// Reads the snapshot of `date`, of a user file whose names are at most
  /// `name_width` bytes, in one read of its size. What is not a regular file,
  /// or is larger than its count of entries allows, is damaged without being
  /// read; so is a file cut short while it is read.
  SnapshotRead Read(const CalendarDate& date, std::size_t name_width) const;

  /// Writes `bytes` as the snapshot of `date`, replacing any. Returns false
  /// and sets `error` when it could not be written, flushed to disk or
  /// renamed into place; no temporary file is left then, and the old snapshot
  /// of that date, if any, is as it was.
  bool Write(const CalendarDate& date, std::string_view bytes, FileError& error) const;

  /// Removes the snapshot of `date`. Returns false when it could not be removed.
  bool Remove(const CalendarDate& date) const;

 private:
  SnapshotFolder(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  std::string path_;
  UniqueFd fd_;
};

}  // namespace vexal
