#include "editor/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_open.h"
#include "editor/created_file.h"

namespace vexal {
namespace {

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

ConfigFile::OpenResult ConfigFile::OpenExisting(const std::string& path) {
  fd_ = OpenFile(path, {.flags = O_RDWR, .lock = FileLock::kExclusive}, error_);
  if (fd_) return OpenResult::kOpened;
  return error_.IsLocked() ? OpenResult::kLocked : OpenResult::kNotOpened;
}

bool ConfigFile::Create(const std::string& path) {
  created_.clear();
  fd_ = OpenFile(path, {.flags = O_RDWR | O_CREAT | O_EXCL, .lock = FileLock::kExclusive}, error_);
  if (fd_) {
    created_ = path;
    NoteCreatedFile(path, fd_.get());
    return true;
  }
  if (!error_.IsErrno(EEXIST)) return false;
  // No O_TRUNC: the file may be held by another process, and must not be cut
  // before this one holds the lock.
  fd_ = OpenFile(path, {.flags = O_RDWR, .lock = FileLock::kExclusive}, error_);
  if (!fd_) return false;
  if (IsRegularFile(fd_.get()) && ::ftruncate(fd_.get(), 0) != 0) {
    error_ = FileError::FromErrno();
    fd_.Reset();
    return false;
  }
  return true;
}

ReadResult ConfigFile::Read(std::span<unsigned char> image) const {
  return ReadFullAt(fd_.get(), image, 0);
}

bool ConfigFile::Write(std::span<const unsigned char> image) {
  if (const WriteResult written = WriteFullAt(fd_.get(), image, 0); !written) {
    error_ = *written.error;
    return false;
  }
  while (::fsync(fd_.get()) != 0) {
    if (errno != EINTR) {
      error_ = FileError::FromErrno();
      return false;
    }
  }
  // Saved: the file is the user's now, whatever ends the editor.
  created_.clear();
  ForgetCreatedFile();
  return true;
}

bool ConfigFile::Replace(std::span<const unsigned char> image) {
  if (!Write(image)) return false;
  if (IsRegularFile(fd_.get()) && ::ftruncate(fd_.get(), static_cast<off_t>(image.size())) != 0) {
    error_ = FileError::FromErrno();
    return false;
  }
  return true;
}

void ConfigFile::RemoveIfCreated() {
  ForgetCreatedFile();
  if (!created_.empty() && fd_) {
    struct stat ours {};
    struct stat named {};
    if (::fstat(fd_.get(), &ours) == 0 && ::stat(created_.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino) {
      // Removed while still locked, so that no other process takes it between.
      ::unlink(created_.c_str());
    }
  }
  created_.clear();
  fd_.Reset();
}

}  // namespace vexal
