#include "generator/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vexal {

UniqueFd OpenConfigFile(const std::string& path, FileError& error) {
  return OpenFile(
      path, {.flags = O_RDONLY, .kind = FileKind::kRegular, .lock = FileLock::kExclusive}, error);
}

UniqueFd OpenUserFile(const std::string& path, FileError& error) {
  // Every pass reads the user file to its end, so it must be a file that has
  // one: a device such as a zero device would keep the first pass going for
  // ever, and a pipe cannot be reread from its start.
  return OpenFile(path, {.flags = O_RDONLY, .kind = FileKind::kRegular}, error);
}

std::optional<std::uint64_t> FileSizeOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace vexal
