#include "generator/user_scan.h"

#include "common/unique_fd.h"

namespace vexal {

UserScan::UserScan(int fd, UserrecLayout layout)
    : fd_(fd),
      layout_(layout),
      record_size_(RecordSizeOf(layout)),
      buffer_(new unsigned char[kBufferBytes]) {}

std::size_t UserScan::ReadBlock(std::uint64_t first) {
  // A block is a whole number of records, so a record never straddles two.
  std::size_t got =
      ReadFullAt(fd_, std::span<unsigned char>(buffer_.get(), kBlockRecords * record_size_),
                 static_cast<long long>(first * record_size_));
  return got / record_size_;
}

}  // namespace vexal
