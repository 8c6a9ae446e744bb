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

  /// One pass. A deleted account (which only 273-byte records have) is passed
  /// over before anything else and counted nowhere. A record whose name equals
  /// `skipped` (when given) is counted in `total` and then passed over before
  /// the exclusion test.
  template <typename Consumer>
  PassCounts Pass(const Exclusions& excluded, const std::string_view* skipped, Consumer&& consume) {
    if (layout_ == UserrecLayout::kCurrent) {
      return PassOver<CurrentRecords>(excluded, skipped, consume);
    }
    return PassOver<OlderRecords>(excluded, skipped, consume);
  }

 private:
  /// What a pass needs of each layout, as constants and inline functions, so
  /// that the loop of each layout steps by a fixed record size and tests a
  /// name field of a fixed width.
  struct OlderRecords {
    static constexpr std::size_t kSize = kUserrecSize;
    static constexpr std::size_t kNameWidth = kUsernameWidth;
    static bool IsDeleted(const unsigned char*) { return false; }
    static Userrec Decode(const unsigned char* record) {
      return DecodeUserrec(std::span<const unsigned char, kSize>(record, kSize));
    }
  };
  struct CurrentRecords {
    static constexpr std::size_t kSize = kUserrec273Size;
    static constexpr std::size_t kNameWidth = kUsername273Width;
    static bool IsDeleted(const unsigned char* record) {
      return IsDeletedAccount(std::span<const unsigned char, kSize>(record, kSize));
    }
    /// For a record that is not deleted.
    static Userrec Decode(const unsigned char* record) {
      return *DecodeUserrec273(std::span<const unsigned char, kSize>(record, kSize));
    }
  };

  /// The pass over records of one layout. The name tests come first and work
  /// on the record's name field; only a record handed to `consume` is decoded.
  template <typename Records, typename Consumer>
  PassCounts PassOver(const Exclusions& excluded, const std::string_view* skipped,
                      Consumer& consume) {
    PassCounts counts;
    const unsigned char* const block = buffer_.get();
    for (std::uint64_t first = 0;; first += kBlockRecords) {
      const std::size_t n = ReadBlock(first);
      const unsigned char* const end = block + n * Records::kSize;
      for (const unsigned char* record = block; record != end; record += Records::kSize) {
        if (Records::IsDeleted(record)) continue;
        ++counts.total;
        const NameField name(record, Records::kNameWidth);
        if (skipped != nullptr && NameFieldEquals(name, *skipped)) continue;
        if (excluded.Matches(name)) {
          ++counts.rejected;
          continue;
        }
        consume(Records::Decode(record));
      }
      if (n < kBlockRecords) return counts;
    }
  }

  int fd_;
  UserrecLayout layout_;
  std::size_t record_size_;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace vexal
