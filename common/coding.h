// Fixed-width little-endian numbers, encoded and decoded byte by byte so that
// the file's byte order never depends on the machine's.
#pragma once

#include <bit>
#include <cstdint>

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

}  // namespace vexal
