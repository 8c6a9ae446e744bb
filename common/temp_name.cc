/*
 * Names a writer's temporary file and sweeps leftovers, probing each candidate with a lock to tell
 * a live writer's file from an abandoned one. The two name patterns must change together, or the
 * sweep no longer finds what writers create.
 */
#include "common/temp_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/path.h"
#include "common/text_format.h"
#include "common/unique_fd.h"

namespace vexal {
namespace {

constexpr char kTempName[] = ".%s.vexal-%ld";
constexpr char kTempPrefix[] = ".%s.vexal-";

}  // namespace

std::string TempPathFor(const std::string& path, long pid) {
  const PathParts parts = SplitPath(path);
  return PathInFolder(parts.folder, Format(kTempName, parts.name.c_str(), pid));
}

void RemoveUnheldTempFiles(const std::string& path) {
  const PathParts parts = SplitPath(path);
  DIR* dir = ::opendir(parts.folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = Format(kTempPrefix, parts.name.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    // O_NONBLOCK keeps a FIFO with a matching name from stalling the open; O_NOFOLLOW makes a
    // symbolic link fail to open, so it stays.
    UniqueFd fd(::openat(::dirfd(dir), entry->d_name,
                         O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace vexal
