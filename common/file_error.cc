#include "common/file_error.h"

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

}  // namespace vexal
