// Fixed-width little-endian numbers, encoded and decoded byte by byte so that
// the file's byte order never depends on the machine's; fixed-width text
// fields, copied whole; and the four-byte marks that open the blocks after
// the configuration record.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexal {

inline void EncodeFixed16(unsigned char* dst, std::uint16_t value) {
  dst[0] = static_cast<unsigned char>(value);
  dst[1] = static_cast<unsigned char>(value >> 8);
}

inline void EncodeFixed32(unsigned char* dst, std::uint32_t value) {
  dst[0] = static_cast<unsigned char>(value);
  dst[1] = static_cast<unsigned char>(value >> 8);
  dst[2] = static_cast<unsigned char>(value >> 16);
  dst[3] = static_cast<unsigned char>(value >> 24);
}

inline std::uint16_t DecodeFixed16(const unsigned char* src) {
  return static_cast<std::uint16_t>(src[0] | (src[1] << 8));
}

inline std::uint32_t DecodeFixed32(const unsigned char* src) {
  return static_cast<std::uint32_t>(src[0]) | (static_cast<std::uint32_t>(src[1]) << 8) |
         (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[3]) << 24);
}

/// An IEEE single-precision value, stored as its 32 bits.
inline void EncodeFloat(unsigned char* dst, float value) {
  EncodeFixed32(dst, std::bit_cast<std::uint32_t>(value));
}

inline float DecodeFloat(const unsigned char* src) {
  return std::bit_cast<float>(DecodeFixed32(src));
}

/// A text field of N bytes, copied whole: its NUL and the bytes after it too.
template <std::size_t N>
void DecodeText(const unsigned char* src, std::array<char, N>& field) {
  std::copy_n(src, N, reinterpret_cast<unsigned char*>(field.data()));
}

template <std::size_t N>
void EncodeText(unsigned char* dst, const std::array<char, N>& field) {
  std::copy_n(reinterpret_cast<const unsigned char*>(field.data()), N, dst);
}

/// Whether the bytes at `src` begin with `mark` (as many bytes as it has).
inline bool HasMark(const unsigned char* src, std::string_view mark) {
  return std::equal(mark.begin(), mark.end(), src,
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

/// Writes `mark` at `dst`.
inline void EncodeMark(unsigned char* dst, std::string_view mark) {
  std::copy(mark.begin(), mark.end(), dst);
}

}  // namespace vexal
