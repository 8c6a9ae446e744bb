/*
 * Closes descriptors for their owner and moves whole buffers through system calls that may
 * transfer less than was asked. The loops share one scheme: count the bytes done, continue behind
 * them, retry on EINTR and stop at the first real error, which is handed back in the result.
 */
#include "common/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace vexal {

bool UniqueFd::Reset(int fd) {
  bool ok = true;
  // The old descriptor is given up even when close reports an error; it is not closed a second
  // time.
  if (fd_ >= 0) ok = ::close(fd_) == 0;
  fd_ = fd;
  return ok;
}

ReadResult ReadFullAt(int fd, std::span<unsigned char> buffer, long long offset) {
  ReadResult result;
  while (result.bytes < buffer.size()) {
    // A short read continues where it stopped: if 60 of 100 bytes arrive, the next call asks for
    // 40 at offset + 60.
    ssize_t n = ::pread(fd, buffer.data() + result.bytes, buffer.size() - result.bytes,
                        static_cast<off_t>(offset + static_cast<long long>(result.bytes)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = FileError::FromErrno();
      break;
    }
    // End of file is no error, so a caller that needs a full buffer must compare bytes with its
    // size.
    if (n == 0) break;
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

WholeRead ReadToEnd(int fd) {
  WholeRead read;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = FileError::FromErrno();
      return read;
    }
    if (n == 0) return read;
    read.bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

namespace {

/// The error of a write that returned `n` bytes, 0 or -1: errno's, or for a
/// write that wrote nothing without an error, an input/output error.
FileError WriteError(ssize_t n) { return n < 0 ? FileError::FromErrno() : FileError::Of(EIO); }

}  // namespace

WriteResult WriteFullAt(int fd, std::span<const unsigned char> data, long long offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done,
                         static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure because retrying a write that makes no progress could loop forever.
    if (n <= 0) return {WriteError(n)};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

WriteResult WriteFull(int fd, std::span<const unsigned char> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {WriteError(n)};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

WriteResult WriteFull(int fd, std::string_view text) {
  return WriteFull(fd, std::span<const unsigned char>(
                           reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace vexal
