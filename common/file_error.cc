/*
 * Errors made by the factories carry a kind, and a code or text where the kind needs one; words
 * are chosen only when Reason is called.
 */
#include "common/file_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vexal {

// Call this before another library call, such as a close, can overwrite errno.
FileError FileError::FromErrno() { return Of(errno); }

FileError FileError::Of(int code) { return FileError(Kind::kErrno, code); }

FileError FileError::Locked() { return FileError(Kind::kLocked, 0); }

FileError FileError::NotRegular() { return FileError(Kind::kNotRegular, 0); }

FileError FileError::ForeignLink() { return FileError(Kind::kForeignLink, 0); }

FileError FileError::Because(std::string reason) {
  FileError error(Kind::kOwn, 0);
  error.reason_ = std::move(reason);
  return error;
}

std::string FileError::Reason() const {
  switch (kind_) {
    case Kind::kOwn:
      return reason_;
    case Kind::kLocked:
      return "locked by another process";
    case Kind::kNotRegular:
      return "not a regular file";
    case Kind::kForeignLink:
      return "a symbolic link owned by another user";
    case Kind::kErrno:
      break;
  }
  // A default-made error also ends here, with code 0.
  return std::strerror(code_);
}

}  // namespace vexal
