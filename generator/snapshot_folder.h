// The folder where a run keeps its daily snapshots. The folder is made (one
// level, mode 0755 before the umask) when it does not exist and held open, so
// every later step works on the same folder. Only files named as snapshots
// are ever listed, read, written or removed; nothing else in the folder is
// touched.
//
// A snapshot is written under a temporary name in the same folder, flushed to
// disk and then renamed into place, so nobody ever sees half of one and a run
// killed at any point leaves no damaged snapshot. A write that fails removes
// its temporary file; one left by a killed run is no snapshot and does no harm.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_open.h"
#include "common/unique_fd.h"
#include "generator/snapshot_dates.h"

namespace vexal {

class SnapshotFolder {
 public:
  /// Makes the folder `path` if it is missing and opens it. Returns nullopt
  /// and sets `error` when it cannot be made or opened, or is not a folder.
  static std::optional<SnapshotFolder> Open(const std::string& path, FileError& error);

  /// The dates of the snapshots in the folder, ascending. A folder that cannot
  /// be listed holds none.
  std::vector<CalendarDate> List() const;

  /// The path of the snapshot of `date` as the log and messages show it: the
  /// folder as given, a "/" unless it already ends in one, and the file name.
  std::string PathOf(const CalendarDate& date) const;

  /// Replaces `bytes` with those of the snapshot of `date`; returns false when
  /// it cannot be read. The memory that `bytes` holds already is used again,
  /// so one buffer serves for every snapshot that a run reads.
  bool Read(const CalendarDate& date, std::string& bytes) const;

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
