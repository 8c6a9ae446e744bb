#include "editor/config_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vexal {
namespace {

constexpr mode_t kNewFileMode = 0644;

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/// Takes the exclusive lock on a regular file. Anything else (a device such
/// as a full or null device) is not locked: a lock on a device node would
/// shut out every other user of the device on the machine.
bool LockExclusive(int fd) {
  if (!IsRegularFile(fd)) return true;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

ConfigFile::OpenResult ConfigFile::OpenExisting(const std::string& path) {
  fd_.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd_) return OpenResult::kNotOpened;
  if (!LockExclusive(fd_.get())) {
    fd_.Reset();
    return OpenResult::kLocked;
  }
  return OpenResult::kOpened;
}

bool ConfigFile::Create(const std::string& path) {
  // No O_TRUNC: the file may be held by another process, and must not be cut
  // before this one holds the lock.
  fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode));
  if (!fd_) return false;
  if (!LockExclusive(fd_.get()) || (IsRegularFile(fd_.get()) && ::ftruncate(fd_.get(), 0) != 0)) {
    fd_.Reset();
    return false;
  }
  return true;
}

std::size_t ConfigFile::Read(std::span<unsigned char> image) const {
  return ReadFullAt(fd_.get(), image, 0);
}

bool ConfigFile::Write(std::span<const unsigned char> image) const {
  if (!WriteFullAt(fd_.get(), image, 0)) return false;
  while (::fsync(fd_.get()) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool ConfigFile::Remove(const std::string& path) {
  // Only a plain file is deleted: a device or other special file that reads
  // short (such as a null device) is not a damaged configuration.
  if (!IsRegularFile(fd_.get())) return false;
  // Deleted while still locked, so that no other process takes the file in
  // between.
  bool removed = ::unlink(path.c_str()) == 0;
  fd_.Reset();
  return removed;
}

}  // namespace vexal
