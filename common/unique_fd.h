// A file descriptor owned by one object and closed when it goes away, with the
// few whole-buffer reads and writes that both programs need.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_error.h"

namespace vexal {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }

  /// Closes the descriptor held, if any, and takes `fd` instead.
  /// Returns false when closing the old descriptor reported an error.
  bool Reset(int fd = -1);

 private:
  int fd_ = -1;
};

/// What a full read delivered.
struct ReadResult {
  std::size_t bytes = 0;
  /// The error of the read that failed; none when the buffer was filled or
  /// the file ended.
  std::optional<FileError> error;
};

/// Reads from `offset` until `buffer` is full, the file ends or a read fails;
/// interrupted reads are retried.
ReadResult ReadFullAt(int fd, std::span<unsigned char> buffer, long long offset);

/// What a read to the end of a file delivered.
struct WholeRead {
  /// The bytes read, from the file's current position on.
  std::string bytes;
  /// The error of the read that failed (`bytes` then holds what came before
  /// it); none when the file ended.
  std::optional<FileError> error;
};

/// Reads from the file's current position until it ends or a read fails;
/// interrupted reads are retried.
WholeRead ReadToEnd(int fd);

/// What a full write did.
struct WriteResult {
  /// The error of the write that failed; none when all of the data was
  /// written.
  std::optional<FileError> error;

  /// True when all of the data was written.
  explicit operator bool() const { return !error; }
};

/// Writes all of `data` at `offset`; interrupted and partial writes are
/// retried. Fails when a write fails or writes nothing.
WriteResult WriteFullAt(int fd, std::span<const unsigned char> data, long long offset);

/// Writes all of `data` at the file's current position (or its end, for a
/// descriptor opened with O_APPEND). Fails when a write fails or writes
/// nothing.
WriteResult WriteFull(int fd, std::span<const unsigned char> data);
/// WriteFull for text.
WriteResult WriteFull(int fd, std::string_view text);

}  // namespace vexal
