/*
 * Opens a file in stages, each of which can refuse it: the open itself, the return to blocking
 * mode, the check of its kind, then the lock. The kind is read from the open descriptor, so the
 * answer is about the very file opened, even if the path is renamed meanwhile.
 */
#include "common/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vexal {

UniqueFd OpenFile(const std::string& path, const OpenRequest& request, FileError& error) {
  UniqueFd fd(::open(path.c_str(), request.flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd) {
    error = FileError::FromErrno();
    struct stat st;
    // With no descriptor to ask, the path itself is looked at; the errno was saved first because
    // stat may change it.
    if (request.kind == FileKind::kRegular && ::stat(path.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      error = FileError::NotRegular();
    }
    return {};
  }
  // F_SETFL replaces the status flags as a set, so they are read first to keep O_APPEND.
  const int now = ::fcntl(fd.get(), F_GETFL);
  if (now == -1 || ::fcntl(fd.get(), F_SETFL, now & ~O_NONBLOCK) == -1) {
    error = FileError::FromErrno();
    return {};
  }
  if (request.kind == FileKind::kAny && request.lock == FileLock::kNone) return fd;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = FileError::FromErrno();
    return {};
  }
  if (request.kind != FileKind::kAny && S_ISDIR(st.st_mode)) {
    error = FileError::Of(EISDIR);
    return {};
  }
  if (request.kind == FileKind::kRegular && !S_ISREG(st.st_mode)) {
    error = FileError::NotRegular();
    return {};
  }
  // A lock asked for on anything but a regular file is skipped, and the open still succeeds.
  if (request.lock != FileLock::kNone && S_ISREG(st.st_mode) &&
      !LockFile(fd.get(), request.lock == FileLock::kShared ? LOCK_SH : LOCK_EX, error)) {
    return {};
  }
  return fd;
}

std::optional<FileError> RefuseForeignLink(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  if (st.st_uid == ::geteuid() || st.st_uid == 0) return std::nullopt;
  return FileError::ForeignLink();
}

bool LockFile(int fd, int operation, FileError& error) {
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EINTR) break;
  }
  error = errno == EWOULDBLOCK ? FileError::Locked() : FileError::FromErrno();
  return false;
}

}  // namespace vexal
