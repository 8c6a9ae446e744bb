#include "generator/user_scan.h"

#include "common/unique_fd.h"

namespace vexal {

UserScan::UserScan(int fd) : fd_(fd), buffer_(new unsigned char[kBlockBytes]) {}

std::size_t UserScan::ReadBlock(std::uint64_t first) {
  std::size_t got = ReadFullAt(fd_, std::span<unsigned char>(buffer_.get(), kBlockBytes),
                               static_cast<long long>(first * kUserrecSize));
  return got / kUserrecSize;
}

}  // namespace vexal
