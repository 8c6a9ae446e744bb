#include "generator/bulletin_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

namespace vexal {

HeldBulletin HeldBulletin::Open(const std::string& path, FileError& error) {
  HeldBulletin held;
  held.path_ = path;
  // A missing file is created here, exclusively, so that the object knows it
  // made the file and may remove it again.
  held.fd_ = OpenFile(path, {.flags = O_WRONLY}, error);
  if (!held.fd_ && error.IsErrno(ENOENT)) {
    held.fd_ = OpenFile(path, {.flags = O_WRONLY | O_CREAT | O_EXCL}, error);
    held.created_ = held.fd_.valid();
    if (!held.fd_ && error.IsErrno(EEXIST)) held.fd_ = OpenFile(path, {.flags = O_WRONLY}, error);
  }
  if (!held) return held;
  struct stat st;
  if (::fstat(held.fd_.get(), &st) != 0) {
    error = FileError::FromErrno();
    held.Discard();
  } else if (S_ISDIR(st.st_mode)) {
    error = FileError::Of(EISDIR);
    held.Discard();
  } else if (S_ISREG(st.st_mode) && !LockFile(held.fd_.get(), LOCK_EX, error)) {
    // Only a regular file holds a bulletin that two writers could mix, so only
    // a regular file is locked and emptied. A device such as /dev/null may take
    // several bulletins, or the bulletins of several boards at once.
    held.Discard();
  }
  return held;
}

void HeldBulletin::Discard() {
  if (created_ && fd_) {
    // Removed only while the path still names the file that this open made.
    struct stat ours;
    struct stat named;
    if (::fstat(fd_.get(), &ours) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino) {
      ::unlink(path_.c_str());
    }
  }
  created_ = false;
  fd_.Reset();
}

UniqueFd HeldBulletin::Empty(FileError& error) {
  UniqueFd fd = std::move(fd_);
  created_ = false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || (S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0)) {
    error = FileError::FromErrno();
    return {};
  }
  return fd;
}

BulletinFile::BulletinFile(UniqueFd fd) : fd_(std::move(fd)), buffer_(new char[kBufferSize]) {}

void BulletinFile::Put(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    std::size_t n = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == kBufferSize) Flush();
  }
}

bool BulletinFile::Flush() {
  if (!failed_ && used_ > 0 && !WriteFull(fd_.get(), std::string_view(buffer_.get(), used_))) {
    Fail();
  }
  used_ = 0;
  return !failed_;
}

bool BulletinFile::Close() {
  Flush();
  if (fd_ && !fd_.Reset() && !failed_) Fail();
  return !failed_;
}

void BulletinFile::Fail() {
  failed_ = true;
  error_ = FileError::FromErrno();
}

}  // namespace vexal
