// Test support: configuration file images written byte by byte at their
// offsets, so that an expected file does not depend on the record's encoder.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vexal::testing {

class ImageBytes {
 public:
  explicit ImageBytes(std::size_t size = 691, char fill = '\0') : bytes_(size, fill) {}

  ImageBytes& U16(std::size_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<char>(value & 0xff);
    bytes_[offset + 1] = static_cast<char>(value >> 8);
    return *this;
  }
  /// A float given by its IEEE bits, little-endian.
  ImageBytes& FloatBits(std::size_t offset, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return *this;
  }
  /// `raw` copied as it is (include the NUL where one is wanted).
  ImageBytes& Raw(std::size_t offset, std::string_view raw) {
    std::memcpy(bytes_.data() + offset, raw.data(), raw.size());
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// Offsets of the configuration file's fields.
inline constexpr std::size_t kAtUsers = 0, kAtKbUp = 2, kAtKbDown = 6, kAtCall = 10, kAtFileUp = 14,
                             kAtFileDown = 18, kAtMsg = 22, kAtUserfile = 26, kAtApex = 126,
                             kAtDregs = 226, kAtTally = 326;
inline constexpr std::size_t AtColor(int slot) { return 426 + 10 * (slot - 1); }  // slot 1..11
inline constexpr std::size_t AtExcluded(int entry) { return 536 + 31 * entry; }   // entry 0..4

}  // namespace vexal::testing
