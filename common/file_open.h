// How both programs open their files, and why a file could not be used. Every
// file is opened without blocking in open() itself, so that a FIFO named in a
// configuration cannot hold an unattended run or the editor up there, and then
// put back in blocking mode for its reads and writes. Only a regular file is
// ever locked: a lock on a device node would shut out every other user of the
// device on the machine. A failure keeps what the system said, so that the
// program can report it.
#pragma once

#include <optional>
#include <string>

#include "common/file_error.h"
#include "common/unique_fd.h"

namespace vexal {

/// What an open accepts besides a regular file.
enum class FileKind {
  kAny,           // whatever the path names that opens
  kNotDirectory,  // anything but a directory (refused with EISDIR)
  kRegular,       // a regular file only: a directory refused with EISDIR, a
                  // device, FIFO or socket as NotRegular, also where it
                  // cannot be opened at all (a socket never can)
};

/// The flock lock taken, without waiting, on a regular file once it is open.
enum class FileLock { kNone, kShared, kExclusive };

struct OpenRequest {
  /// An access mode, maybe O_APPEND, O_CREAT or O_EXCL; created files get
  /// mode 0644 before the umask.
  int flags;
  FileKind kind = FileKind::kAny;
  FileLock lock = FileLock::kNone;
};

/// Opens `path` as `request` says, close-on-exec and never as a controlling
/// terminal. Returns an invalid descriptor and sets `error` when the open
/// fails, the file is of a kind refused, or the lock is held by another
/// process (Locked()).
UniqueFd OpenFile(const std::string& path, const OpenRequest& request, FileError& error);

/// The refusal of a symbolic link at `path` that belongs to neither the user
/// who runs the program nor root (FileError::ForeignLink): through such a link
/// another account could point a program run as root at any file that root
/// may write. Nullopt when `path` is no such link, or cannot be looked at (the
/// open that follows then says why).
std::optional<FileError> RefuseForeignLink(const std::string& path);

/// Takes the flock lock `operation` (LOCK_SH or LOCK_EX) on `fd` without
/// waiting. Returns false and sets `error` when it cannot (Locked() when
/// another holder has the file).
bool LockFile(int fd, int operation, FileError& error);

}  // namespace vexal
