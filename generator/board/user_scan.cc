/*
 * Turns block reads into a stream of decoded records. Next refills the buffer once next_ reaches
 * held_, then loops back to decode from it, so refills and skipped accounts stay hidden from the
 * caller.
 */
#include "generator/board/user_scan.h"

#include <span>

#include "common/unique_fd.h"

namespace vexal {

UserScan::UserScan(int fd, UserrecLayout layout)
    : fd_(fd),
      layout_(layout),
      record_size_(RecordSizeOf(layout)),
      buffer_(new unsigned char[kBlockRecords * record_size_]) {}

std::optional<Userrec> UserScan::Next() {
  for (;;) {
    if (next_ == held_) {
      if (at_end_) return std::nullopt;
      // held_ still counts the previous block (0 before the first read), so this must precede its
      // update: full blocks start at records 0, 256, 512.
      block_start_ += held_;
      // A block is a whole number of records, so a record never straddles two.
      const ReadResult got =
          ReadFullAt(fd_, std::span<unsigned char>(buffer_.get(), kBlockRecords * record_size_),
                     static_cast<long long>(block_start_ * record_size_));
      next_ = 0;
      if (got.error) {
        read_error_ = got.error;
        held_ = 0;
        at_end_ = true;
        continue;
      }
      held_ = got.bytes / record_size_;
      // A file of exactly 256 records fills one block, so a second read, holding 0, sets this.
      at_end_ = held_ < kBlockRecords;
      continue;
    }
    const unsigned char* record = buffer_.get() + next_++ * record_size_;
    if (layout_ == UserrecLayout::kOlder) {
      return DecodeOlderUserrec(
          std::span<const unsigned char, kOlderUserRecordSize>(record, kOlderUserRecordSize));
    }
    const std::span<const unsigned char, kCurrentUserRecordSize> current(record,
                                                                         kCurrentUserRecordSize);
    if (!IsDeletedAccount(current)) return DecodeCurrentUserrec(current);
  }
}

}  // namespace vexal
