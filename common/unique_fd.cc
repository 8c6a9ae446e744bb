#include "common/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace vexal {

bool UniqueFd::Reset(int fd) {
  bool ok = true;
  if (fd_ >= 0) ok = ::close(fd_) == 0;
  fd_ = fd;
  return ok;
}

std::size_t ReadFullAt(int fd, std::span<unsigned char> buffer, long long offset) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done,
                        static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      errno = 0;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool WriteFullAt(int fd, std::span<const unsigned char> data, long long offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done,
                         static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFull(int fd, std::span<const unsigned char> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFull(int fd, std::string_view text) {
  return WriteFull(fd, std::span<const unsigned char>(
                           reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace vexal
