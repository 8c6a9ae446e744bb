#include "generator/bulletin_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "generator/input_files.h"

namespace vexal {

UniqueFd OpenBulletin(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd || !ClearNonBlocking(fd.get())) return {};
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  // Only a regular file holds a bulletin that two writers could mix, so only a
  // regular file is locked and emptied. A device such as /dev/null may take
  // several bulletins, or the bulletins of several boards at once.
  if (!S_ISREG(st.st_mode)) return fd;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return {};
  if (::ftruncate(fd.get(), 0) != 0) return {};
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
  if (!failed_ && used_ > 0) {
    failed_ = !WriteFull(fd_.get(), std::string_view(buffer_.get(), used_));
  }
  used_ = 0;
  return !failed_;
}

bool BulletinFile::Close() {
  Flush();
  if (fd_ && !fd_.Reset()) failed_ = true;
  return !failed_;
}

}  // namespace vexal
