#include "generator/input_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace vexal {
namespace {

UniqueFd OpenForReading(const std::string& path, FileError& error) {
  UniqueFd fd = OpenFile(path, O_RDONLY, error);
  if (!fd) return {};
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = FileError::FromErrno();
    return {};
  }
  if (S_ISDIR(st.st_mode)) {
    error = FileError::Of(EISDIR);
    return {};
  }
  return fd;
}

}  // namespace

UniqueFd OpenConfigFile(const std::string& path, FileError& error) {
  UniqueFd fd = OpenForReading(path, error);
  if (fd && !LockFile(fd.get(), LOCK_SH, error)) return {};
  return fd;
}

UniqueFd OpenUserFile(const std::string& path, FileError& error) {
  // Every pass reads the user file to its end, so it must be a file that has
  // one: a device such as a zero device would keep the first pass going for
  // ever, and a pipe cannot be reread from its start.
  UniqueFd fd = OpenForReading(path, error);
  if (!fd) return {};
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = FileError::FromErrno();
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = FileError::NotRegular();
    return {};
  }
  return fd;
}

std::optional<std::uint64_t> FileSizeOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace vexal
