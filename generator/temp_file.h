// A file written under a temporary name in a folder and then renamed into
// place, so that nobody ever sees half of it: the old file, if any, stays
// whole until the new one replaces it in one step. The temporary name holds
// the writer's process id, so two processes never share one; a write that
// fails removes its temporary file, and one left by a killed run is never
// taken for the real file.
#pragma once

#include <string>
#include <string_view>

#include "common/file_open.h"
#include "common/unique_fd.h"

namespace vexal {

class TempFile {
 public:
  /// Whether Commit flushes the bytes to disk before the rename: a file that
  /// must survive a crash of the machine whole (a snapshot) is; one that the
  /// next run writes anew anyway (a web page) need not pay for it.
  enum class Durability { kFlushedToDisk, kReplacedOnly };

  /// Creates the temporary file for `final_name` in the folder open as
  /// `dir_fd` (mode 0644 before the umask). A failure shows in Commit.
  TempFile(int dir_fd, const std::string& final_name);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  /// Removes the temporary file unless it was renamed into place.
  ~TempFile();

  /// Writes `bytes`, flushes them to disk when `durability` says so, closes
  /// the file and renames it to its final name. Returns false and sets `error`
  /// when any of these steps fails (the creation included).
  bool Commit(std::string_view bytes, Durability durability, FileError& error);

 private:
  int dir_fd_;
  std::string final_name_;
  std::string name_;
  UniqueFd fd_;
  int open_errno_ = 0;
  bool renamed_ = false;
};

}  // namespace vexal
