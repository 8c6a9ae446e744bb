/*
 * Converts the configuration record between its 691-byte image and the struct, field by field at
 * fixed offsets, so that neither struct padding nor the machine's byte order reaches the file. The
 * two functions mirror each other: a field changed in one must change in the other, or decoding
 * and encoding no longer gives back the same bytes.
 */
#include "common/confrec.h"

#include <algorithm>

#include "common/coding.h"

namespace vexal {

Confrec DecodeConfrec(std::span<const unsigned char, kConfrecSize> image) {
  namespace off = confrec_offset;
  const unsigned char* p = image.data();
  Confrec r;
  // The bits are read unsigned and then taken as signed, so the bytes FF FF give -1.
  r.userstoshow = static_cast<std::int16_t>(DecodeFixed16(p + off::kUserstoshow));
  r.kbuppoints = DecodeFloat(p + off::kKbuppoints);
  r.kbdownpoints = DecodeFloat(p + off::kKbdownpoints);
  r.callpoints = DecodeFloat(p + off::kCallpoints);
  r.fileuppoints = DecodeFloat(p + off::kFileuppoints);
  r.filedownpoints = DecodeFloat(p + off::kFiledownpoints);
  r.msgpoints = DecodeFloat(p + off::kMsgpoints);
  DecodeText(p + off::kUserfile, r.userfile);
  DecodeText(p + off::kToplistfile, r.toplistfile);
  DecodeText(p + off::kBottomlistfile, r.bottomlistfile);
  DecodeText(p + off::kStatsfile, r.statsfile);
  for (std::size_t i = 0; i < kColorSlots.size(); ++i) {
    // The order of kColorSlots is part of the file format: index 10, endcolor, is read from 426 +
    // 10 * 10 = 526.
    DecodeText(p + off::kFupcolor + i * kColorWidth, r.*kColorSlots[i]);
  }
  for (std::size_t i = 0; i < kExcludedSlots; ++i) {
    DecodeText(p + off::kExcluded + i * kExcludedWidth, r.excluded[i]);
  }
  return r;
}

ConfrecImage EncodeConfrec(const Confrec& r) {
  namespace off = confrec_offset;
  ConfrecImage image{};
  unsigned char* p = image.data();
  EncodeFixed16(p + off::kUserstoshow, static_cast<std::uint16_t>(r.userstoshow));
  EncodeFloat(p + off::kKbuppoints, r.kbuppoints);
  EncodeFloat(p + off::kKbdownpoints, r.kbdownpoints);
  EncodeFloat(p + off::kCallpoints, r.callpoints);
  EncodeFloat(p + off::kFileuppoints, r.fileuppoints);
  EncodeFloat(p + off::kFiledownpoints, r.filedownpoints);
  EncodeFloat(p + off::kMsgpoints, r.msgpoints);
  EncodeText(p + off::kUserfile, r.userfile);
  EncodeText(p + off::kToplistfile, r.toplistfile);
  EncodeText(p + off::kBottomlistfile, r.bottomlistfile);
  EncodeText(p + off::kStatsfile, r.statsfile);
  for (std::size_t i = 0; i < kColorSlots.size(); ++i) {
    EncodeText(p + off::kFupcolor + i * kColorWidth, r.*kColorSlots[i]);
  }
  for (std::size_t i = 0; i < kExcludedSlots; ++i) {
    // The last name starts at 536 + 4 * 31 = 660 and fills the image to its end at 691.
    EncodeText(p + off::kExcluded + i * kExcludedWidth, r.excluded[i]);
  }
  return image;
}

}  // namespace vexal
