#include "generator/input_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {
namespace {

UniqueFd OpenForReading(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd || !ClearNonBlocking(fd.get())) return {};
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  return fd;
}

}  // namespace

bool ClearNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

UniqueFd OpenConfigFile(const std::string& path) {
  UniqueFd fd = OpenForReading(path);
  if (fd && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return {};
  return fd;
}

UniqueFd OpenUserFile(const std::string& path) {
  // Every pass reads the user file to its end, so it must be a file that has
  // one: a device such as a zero device would keep the first pass going for
  // ever, and a pipe cannot be reread from its start.
  UniqueFd fd = OpenForReading(path);
  struct stat st;
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) return {};
  return fd;
}

std::optional<std::uint64_t> FileSizeOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

UniqueFd OpenRunLog(const std::string& path) {
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd || !ClearNonBlocking(fd.get())) return {};
  return fd;
}

}  // namespace vexal
