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
#include <optional>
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
  /// Records per block read, whatever the layout.
  static constexpr std::size_t kBlockRecords = 256;
  /// The buffer: a block of the longer records.
  static constexpr std::size_t kBufferBytes = kBlockRecords * kUserrec273Size;

  /// `fd` is the open user file, whose records have `layout`; it stays owned
  /// by the caller.
  explicit UserScan(int fd, UserrecLayout layout = UserrecLayout::kOlder);

  /// Reads the block of whole records that starts at record `first`. Returns
  /// the number of whole records now in the buffer; fewer than kBlockRecords
  /// means the file ends there (a failed read counts as the end, and a partial
  /// record at the end is never used).
  std::size_t ReadBlock(std::uint64_t first);

  const unsigned char* Record(std::size_t index) const {
    return buffer_.get() + index * record_size_;
  }

  /// One pass. A deleted account (which only 273-byte records have) is passed
  /// over before anything else and counted nowhere. A record whose name equals
  /// `skipped` (when given) is counted in `total` and then passed over before
  /// the exclusion test.
  template <typename Consumer>
  PassCounts Pass(const Exclusions& excluded, const std::string_view* skipped, Consumer&& consume) {
    if (layout_ == UserrecLayout::kCurrent) {
      return PassOver(excluded, skipped, consume, [](const unsigned char* record) {
        return DecodeUserrec273(
            std::span<const unsigned char, kUserrec273Size>(record, kUserrec273Size));
      });
    }
    return PassOver(excluded, skipped, consume, [](const unsigned char* record) {
      return std::optional<Userrec>(
          DecodeUserrec(std::span<const unsigned char, kUserrecSize>(record, kUserrecSize)));
    });
  }

 private:
  /// The pass with the decode of one layout; `decode` gives nullopt for a
  /// deleted account.
  template <typename Consumer, typename Decode>
  PassCounts PassOver(const Exclusions& excluded, const std::string_view* skipped,
                      Consumer& consume, Decode decode) {
    PassCounts counts;
    std::uint64_t first = 0;
    for (;;) {
      std::size_t n = ReadBlock(first);
      for (std::size_t i = 0; i < n; ++i) {
        std::optional<Userrec> user = decode(Record(i));
        if (!user) continue;
        ++counts.total;
        if (skipped != nullptr && NameFieldEquals(user->username, *skipped)) continue;
        if (excluded.Matches(user->username)) {
          ++counts.rejected;
          continue;
        }
        consume(*user);
      }
      if (n < kBlockRecords) return counts;
      first += n;
    }
  }

  int fd_;
  UserrecLayout layout_;
  std::size_t record_size_;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace vexal
