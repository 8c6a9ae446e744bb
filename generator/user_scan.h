// Passes over the board's user file. A pass reads the file from offset 0 to its
// last whole record, in large blocks into one fixed buffer (so a pass costs
// little more than the bytes it reads and memory does not grow with the file),
// counts every record, applies the exclusion test and hands each surviving
// record to a consumer in file order. Every pass rereads the file, so it sees
// the file as it is at that moment; no table of users is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "generator/name_compare.h"
#include "generator/userrec.h"

namespace vexal {

/// The counters of one pass: whole records read, and records whose name
/// equals an excluded name (each counted once). They are 32-bit counters that
/// wrap rather than overflow; the bulletins print them as signed numbers.
struct PassCounts {
  std::uint32_t total = 0;
  std::uint32_t rejected = 0;
};

class UserScan {
 public:
  /// Records per block read; the buffer is this many records long.
  static constexpr std::size_t kBlockRecords = 256;
  static constexpr std::size_t kBlockBytes = kBlockRecords * kUserrecSize;

  /// `fd` is the open user file; it stays owned by the caller.
  explicit UserScan(int fd);

  /// Reads the block of whole records that starts at record `first`. Returns
  /// the number of whole records now in the buffer; fewer than kBlockRecords
  /// means the file ends there (a failed read counts as the end, and a partial
  /// record at the end is never used).
  std::size_t ReadBlock(std::uint64_t first);

  const unsigned char* Record(std::size_t index) const {
    return buffer_.get() + index * kUserrecSize;
  }

  /// One pass. A record whose name equals `skipped` (when given) is counted in
  /// `total` and then passed over before the exclusion test.
  template <typename Consumer>
  PassCounts Pass(const Exclusions& excluded, const std::string_view* skipped, Consumer&& consume) {
    PassCounts counts;
    std::uint64_t first = 0;
    for (;;) {
      std::size_t n = ReadBlock(first);
      for (std::size_t i = 0; i < n; ++i) {
        Userrec user =
            DecodeUserrec(std::span<const unsigned char, kUserrecSize>(Record(i), kUserrecSize));
        ++counts.total;
        if (skipped != nullptr && NamesEqual(user.username, *skipped)) continue;
        if (excluded.Matches(user.username)) {
          ++counts.rejected;
          continue;
        }
        consume(user);
      }
      if (n < kBlockRecords) return counts;
      first += n;
    }
  }

 private:
  int fd_;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace vexal
