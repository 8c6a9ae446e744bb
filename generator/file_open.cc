/*
 * Opens and locks files, and turns a failed system call into a FileError for the caller. `error`
 * is set only on failure, so it means something only after an invalid descriptor or a false
 * return.
 */
#include "generator/file_open.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace vexal {

FileError FileError::FromErrno() { return Of(errno); }

FileError FileError::Of(int code) { return FileError(Kind::kErrno, code); }

FileError FileError::Locked() { return FileError(Kind::kLocked, 0); }

FileError FileError::NotRegular() { return FileError(Kind::kNotRegular, 0); }

std::string FileError::Reason() const {
  switch (kind_) {
    case Kind::kLocked:
      return "locked by another process";
    case Kind::kNotRegular:
      return "not a regular file";
    case Kind::kErrno:
      break;
  }
  return std::strerror(code_);
}

UniqueFd OpenFile(const std::string& path, int flags, FileError& error) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd) {
    error = FileError::FromErrno();
    return {};
  }
  const int now = ::fcntl(fd.get(), F_GETFL);
  // Clears O_NONBLOCK alone: the other status flags, such as O_APPEND, go back as F_GETFL gave
  // them.
  if (now == -1 || ::fcntl(fd.get(), F_SETFL, now & ~O_NONBLOCK) == -1) {
    error = FileError::FromErrno();
    return {};
  }
  return fd;
}

bool LockFile(int fd, int operation, FileError& error) {
  if (::flock(fd, operation | LOCK_NB) == 0) return true;
  // With LOCK_NB a conflicting lock fails at once with EWOULDBLOCK, which is kept apart so that
  // Reason() names the lock instead of giving strerror's text.
  error = errno == EWOULDBLOCK ? FileError::Locked() : FileError::FromErrno();
  return false;
}

}  // namespace vexal
