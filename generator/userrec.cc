#include "generator/userrec.h"

#include <algorithm>
#include <cstring>

#include "common/coding.h"

namespace vexal {

std::string_view UsernameOf(const unsigned char* record) {
  const void* nul = std::memchr(record, 0, kUsernameWidth);
  std::size_t length =
      nul == nullptr ? kUsernameWidth
                     : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - record);
  return {reinterpret_cast<const char*>(record), length};
}

Userrec DecodeUserrec(std::span<const unsigned char, kUserrecSize> record) {
  namespace off = userrec_offset;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = UsernameOf(p);
  r.calls = DecodeFixed16(p + off::kCalls);
  r.msgsleft = DecodeFixed16(p + off::kMsgsleft);
  r.filesup = DecodeFixed16(p + off::kFilesup);
  r.filesdown = DecodeFixed16(p + off::kFilesdown);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.resume = DecodeFixed16(p + off::kResume);
  r.bytesup = DecodeFixed32(p + off::kBytesup);
  r.bytesdown = DecodeFixed32(p + off::kBytesdown);
  return r;
}

void EncodeUserrec(const UserrecFields& f, std::span<unsigned char, kUserrecSize> out,
                   unsigned char filler) {
  namespace off = userrec_offset;
  unsigned char* p = out.data();
  std::fill(out.begin(), out.end(), filler);
  std::size_t n = std::min(f.name.size(), kUsernameWidth);
  std::memcpy(p, f.name.data(), n);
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
