// The run log: the block of lines that every run appends to vexal.log, a DOS
// text file. Milestone and error lines go to the file at once, each with the
// detail lines written since the one before, so a run makes a few appends to
// the log instead of one per line, and a sysop watching it sees every step as
// it is reached. A warning goes to the log the same way and also to standard
// error, so that a job that runs unattended reports it. A write to the log
// that fails is said once on standard error, "vexal: LOGPATH: REASON"; the
// run goes on. A log whose last line was torn (by a full disk, or a run
// killed while writing) gets a line end first, so that every block begins
// on a line of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/file_open.h"
#include "common/unique_fd.h"
#include "generator/text_out.h"

namespace vexal {

/// Opens the run log at `path` for appending, creating it (0644 before the
/// umask; made by root in a folder that another account owns, it gets that
/// folder's owner and group, so that the board's account can go on writing
/// it). Returns an invalid descriptor and sets `error` when it cannot.
UniqueFd OpenRunLog(const std::string& path, FileError& error);

class RunLog : private ByteSink {
 public:
  /// Appends to `fd`, the log at `path`; warnings also go to `errors`, which
  /// must outlive the log.
  RunLog(UniqueFd fd, std::string path, const std::function<void(std::string_view)>& errors);
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  /// Writes what is still held.
  ~RunLog() override { Flush(); }

  /// The log's descriptor and path, to tell it from the run's other files.
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

  /// Where detail lines are written; they are held until the next Flush.
  TextOut& text() { return text_; }

  /// Writes out the lines held.
  void Flush();

  /// Writes a milestone or error line and flushes it with the lines before.
  void Milestone(std::string_view line);

  /// Logs the warning made of `format` (one of the program's own, beginning
  /// with "* WARNING: " and ending in "\n") and its arguments as a milestone,
  /// and writes it to standard error without its leading "* ".
  void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  void Put(std::string_view bytes) override { held_ += bytes; }

  UniqueFd fd_;
  std::string path_;
  const std::function<void(std::string_view)>& errors_;
  bool write_failed_ = false;
  std::string held_;
  TextOut text_;
};

}  // namespace vexal
