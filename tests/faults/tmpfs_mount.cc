/*
 * Mounts a size-limited tmpfs for the object's lifetime and keeps a refusal as text, so the caller
 * can decide to skip. FillFilesystem writes until an error, and only ENOSPC counts as full.
 */
#include "tests/faults/tmpfs_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/unique_fd.h"

namespace vexal::faults {

TmpfsMount::TmpfsMount(std::string dir, std::size_t bytes) : dir_(std::move(dir)) {
  if (::geteuid() != 0) {
    error_ = "mounting a tmpfs needs root";
    return;
  }
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    error_ = std::string("mount -t tmpfs refused: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
  // A directory whose mount failed is left alone.
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool FillFilesystem(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return false;
  static const char kZeros[4096] = {};
  for (;;) {
    // A short write is no end yet; the next turn meets the error.
    ssize_t n = ::write(fd.get(), kZeros, sizeof kZeros);
    if (n < 0) return errno == ENOSPC;
    if (n == 0) return false;
  }
}

}  // namespace vexal::faults
