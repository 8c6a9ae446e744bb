/*
 * Builds a 239-byte record of the older layout; DecodeUserrec reads the same offsets but turns the
 * byte amounts into kilobytes.
 */
#include "generator/userrec.h"

#include <algorithm>
#include <cstring>

#include "common/coding.h"

namespace vexal {

void EncodeUserrec(const UserrecFields& f, std::span<unsigned char, kUserrecSize> out,
                   unsigned char filler) {
  namespace off = userrec_offset;
  unsigned char* p = out.data();
  // Bytes not written below keep the filler, including those after the name's NUL.
  std::fill(out.begin(), out.end(), filler);
  std::size_t n = std::min(f.name.size(), kUsernameWidth);
  std::memcpy(p, f.name.data(), n);
  // A name of 155 bytes or more fills the field without a NUL; p[155] belongs to calls.
  if (n < kUsernameWidth) p[n] = 0;
  EncodeFixed16(p + off::kCalls, f.calls);
  EncodeFixed16(p + off::kMsgsleft, f.msgsleft);
  EncodeFixed16(p + off::kFilesup, f.filesup);
  EncodeFixed16(p + off::kFilesdown, f.filesdown);
  EncodeFixed16(p + off::kTimeinbank, f.timeinbank);
  EncodeFixed16(p + off::kResume, f.resume);
  EncodeFixed32(p + off::kBytesup, f.bytesup);
  EncodeFixed32(p + off::kBytesdown, f.bytesdown);
}

}  // namespace vexal
