// How the generator opens its files, and why a file could not be used. Every
// file is opened without blocking in open() itself, so that a FIFO named in a
// configuration cannot hold an unattended run up there, and then put back in
// blocking mode for its reads and writes. A failure keeps what the system
// said, so that the run can report it.
#pragma once

#include <string>

#include "common/unique_fd.h"

namespace vexal {

/// Why a file could not be opened, read or written: an errno value, another
/// process's lock, or a file of the wrong kind.
class FileError {
 public:
  /// No error yet; filled in by whatever fails.
  FileError() = default;
  /// The error that errno holds now.
  static FileError FromErrno();
  /// The error with errno value `code`.
  static FileError Of(int code);
  /// A lock that another process holds on the file.
  static FileError Locked();
  /// A device, pipe or socket where a file that can be reread is needed.
  static FileError NotRegular();

  /// The reason as the run reports it: the C library's text for an errno
  /// value ("No such file or directory"), "locked by another process" or "not
  /// a regular file".
  std::string Reason() const;

  /// True for the errno value `code`.
  bool IsErrno(int code) const { return kind_ == Kind::kErrno && code_ == code; }

 private:
  enum class Kind { kErrno, kLocked, kNotRegular };
  FileError(Kind kind, int code) : kind_(kind), code_(code) {}

  Kind kind_ = Kind::kErrno;
  int code_ = 0;
};

/// Opens `path` with `flags` (an access mode, maybe O_APPEND, O_CREAT or
/// O_EXCL; created files get mode 0644 before the umask), close-on-exec and
/// never as a controlling terminal. Returns an invalid descriptor and sets
/// `error` when the open fails.
UniqueFd OpenFile(const std::string& path, int flags, FileError& error);

/// Takes the flock lock `operation` (LOCK_SH or LOCK_EX) on `fd` without
/// waiting. Returns false and sets `error` when it cannot (Locked() when
/// another holder has the file).
bool LockFile(int fd, int operation, FileError& error);

}  // namespace vexal
