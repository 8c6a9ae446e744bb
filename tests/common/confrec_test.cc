/*
 * Checks the conversion between the raw bytes of a configuration record and the Confrec struct, in
 * both directions, and the helpers that read and write its text fields. Decoding is compared with
 * bytes set by hand at literal offsets; encoding is checked by round trips that must give back the
 * same image, bytes after a terminator included.
 */
#include "common/confrec.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

namespace vexal {
namespace {

// Byte i holds (7 + i) mod 256, as the unsigned char counter wraps: byte 0 is 7, byte 249 is 0.
ConfrecImage PatternImage() {
  ConfrecImage image;
  std::iota(image.begin(), image.end(), static_cast<unsigned char>(7));
  return image;
}

TEST(Confrec, DecodesLittleEndianFieldsAtTheirOffsets) {
  // Zeroed first, so the bytes not set below count as 0: the two low bytes of kbdownpoints at 6
  // and 7, or the whole of callpoints.
  ConfrecImage image{};
  image[0] = 0x63;  // userstoshow 99
  image[1] = 0x00;
  // kbuppoints = 0.7f is 0x3F333333
  image[2] = 0x33, image[3] = 0x33, image[4] = 0x33, image[5] = 0x3F;
  // kbdownpoints = -100.0f is 0xC2C80000
  image[8] = 0xC8, image[9] = 0xC2;
  // msgpoints (the last weight) = 1.0f is 0x3F800000
  image[24] = 0x80, image[25] = 0x3F;
  std::memcpy(&image[26], "users.dat", 10);
  std::memcpy(&image[326], "tally.ans", 10);
  std::memcpy(&image[426], "\x1b[0;34m", 8);
  // Nine characters and the NUL fill the 10-byte field up to 535; the excluded names start right
  // after it at 536, 31 bytes apart, which puts the fifth at 536 + 4 * 31 = 660.
  std::memcpy(&image[526], "\x1b[1;5;37m", 10);
  std::memcpy(&image[536], "Sysop", 6);
  std::memcpy(&image[660], "Last", 5);

  Confrec r = DecodeConfrec(image);
  EXPECT_EQ(r.userstoshow, 99);
  EXPECT_EQ(r.kbuppoints, 0.7f);
  EXPECT_EQ(r.kbdownpoints, -100.0f);
  EXPECT_EQ(r.callpoints, 0.0f);
  EXPECT_EQ(r.msgpoints, 1.0f);
  EXPECT_EQ(FieldText(r.userfile), "users.dat");
  EXPECT_EQ(FieldText(r.statsfile), "tally.ans");
  EXPECT_EQ(FieldText(r.fupcolor), "\x1b[0;34m");
  EXPECT_EQ(FieldText(r.endcolor), "\x1b[1;5;37m");
  EXPECT_EQ(FieldText(r.excluded[0]), "Sysop");
  EXPECT_EQ(FieldText(r.excluded[4]), "Last");
}

TEST(Confrec, NegativeUsersToShowIsSigned) {
  ConfrecImage image{};
  image[0] = 0xFF, image[1] = 0xFF;
  EXPECT_EQ(DecodeConfrec(image).userstoshow, -1);
}

TEST(Confrec, EncodeReproducesEveryByteOfAnyImage) {
  // Every byte differs, so a field written at the wrong offset or width, or a
  // byte after a terminator that is dropped, shows up as a mismatch.
  ConfrecImage image = PatternImage();
  EXPECT_EQ(EncodeConfrec(DecodeConfrec(image)), image);

  ConfrecImage ones;
  ones.fill(0xFF);  // NaN weights and text fields without a NUL
  EXPECT_EQ(EncodeConfrec(DecodeConfrec(ones)), ones);
}

TEST(Confrec, FloatsRoundTripBitForBit) {
  Confrec r;
  r.kbuppoints = std::numeric_limits<float>::denorm_min();
  r.kbdownpoints = -0.0f;
  r.callpoints = std::numeric_limits<float>::infinity();
  r.fileuppoints = std::numeric_limits<float>::quiet_NaN();
  r.filedownpoints = -0.7f;
  r.msgpoints = 0.1f;
  ConfrecImage image = EncodeConfrec(r);
  ConfrecImage again = EncodeConfrec(DecodeConfrec(image));
  EXPECT_EQ(image, again);
  EXPECT_TRUE(std::signbit(DecodeConfrec(image).kbdownpoints));
  EXPECT_EQ(DecodeConfrec(image).filedownpoints, -0.7f);
}

TEST(Confrec, FieldTextStopsAtTheFirstNulOrTheFieldsEnd) {
  ColorField color;
  std::memcpy(color.data(), "\x1b[0;34m\0zz", 10);
  EXPECT_EQ(FieldText(color), "\x1b[0;34m");
  color.fill('x');
  EXPECT_EQ(FieldText(color), std::string(10, 'x'));
}

TEST(Confrec, SetFieldTextKeepsTheBytesAfterTheTerminator) {
  PathField path;
  path.fill('L');
  SetFieldText(path, "short");
  EXPECT_EQ(FieldText(path), "short");
  EXPECT_EQ(path[5], '\0');
  EXPECT_EQ(path[6], 'L');
  EXPECT_EQ(path[99], 'L');

  // An empty text writes just the NUL at index 0, so the 'h' of "short" is still at index 1.
  SetFieldText(path, "");
  EXPECT_EQ(FieldText(path), "");
  EXPECT_EQ(path[1], 'h');
}

}  // namespace
}  // namespace vexal
