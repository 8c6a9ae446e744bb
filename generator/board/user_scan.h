// The one reading of the board's user file that a run makes. It reads the
// file from offset 0 to its last whole record, in large blocks into one fixed
// buffer (so memory does not grow with the file), and gives the records one
// at a time in file order. A deleted account, which only current records
// have, is passed over as if it were not in the file. No table of users is
// kept: each record is decoded from the buffer when it is asked for. A read
// that the system refuses ends the reading as a failure, never as the end of
// the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/file_open.h"
#include "generator/board/userrec.h"

namespace vexal {

class UserScan {
 public:
  /// Records per block read, whatever the layout.
  static constexpr std::size_t kBlockRecords = 256;

  /// `fd` is the open user file, whose records have `layout`; it stays owned
  /// by the caller. Nothing is read yet.
  UserScan(int fd, UserrecLayout layout);

  /// The next record of the reading, or nullopt once the last whole record
  /// has been given (a partial record at the end is never used) or a read has
  /// failed. The result points into the scan's buffer and stays valid until
  /// the next call.
  std::optional<Userrec> Next();

  /// Why a read failed, once Next has ended the reading on that failure (the
  /// records of the block that failed are not given); nullopt while the
  /// reading goes on and when it reached the end of the file.
  const std::optional<FileError>& read_error() const { return read_error_; }

 private:
  int fd_;
  UserrecLayout layout_;
  std::size_t record_size_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::uint64_t block_start_ = 0;  // the record number of the buffer's first record
  std::size_t held_ = 0;           // whole records in the buffer
  std::size_t next_ = 0;           // the buffer's next record to give
  bool at_end_ = false;            // the last block has been read, or a read failed
  std::optional<FileError> read_error_;
};

}  // namespace vexal
