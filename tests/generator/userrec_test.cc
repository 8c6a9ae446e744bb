/*
 * Checks how raw user records of two layouts, 239 and 273 bytes long, decode into the same
 * Userrec, and how a layout is chosen from a record size or a file size. The decoding tests build
 * a record as a string with the encoders of tests/support, view it through OlderBytes or
 * CurrentBytes, and compare the decoded fields with the values put in. The layout tests need no
 * record and work on plain numbers. No state is shared between the tests, so their order does not
 * matter.
 */
#include "generator/board/userrec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::CurrentUser;

// The length is part of the span's type and is not compared with the string, so `record` must hold
// at least kOlderUserRecordSize bytes. The span owns nothing: the string has to outlive it.
std::span<const unsigned char, kOlderUserRecordSize> OlderBytes(const std::string& record) {
  return std::span<const unsigned char, kOlderUserRecordSize>(
      reinterpret_cast<const unsigned char*>(record.data()), kOlderUserRecordSize);
}

std::span<const unsigned char, kCurrentUserRecordSize> CurrentBytes(const std::string& record) {
  return std::span<const unsigned char, kCurrentUserRecordSize>(
      reinterpret_cast<const unsigned char*>(record.data()), kCurrentUserRecordSize);
}

TEST(Userrec, OlderLayoutGivesWholeKilobytesOf1024) {
  // Both sides of a kilobyte's edge and the largest 32-bit count. The remainder is dropped, so
  // 2047 gives 1, and 4294967295 / 1024 gives 4194303; rounding up would already fail at 1023.
  struct {
    std::uint32_t bytes, kb;
  } cases[] = {{1023, 0}, {1024, 1}, {2047, 1}, {4294967295u, 4194303}};
  for (const auto& c : cases) {
    // Both amounts are the same here, so a mix-up of up and down would pass; the next test uses
    // two different amounts for that.
    const std::string record =
        testing::EncodeUser(testing::User{}, testing::AmountsInBytes{c.bytes, c.bytes});
    Userrec u = DecodeOlderUserrec(OlderBytes(record));
    EXPECT_EQ(u.figures.kbup, c.kb) << c.bytes;
    EXPECT_EQ(u.figures.kbdown, c.kb) << c.bytes;
  }
}

TEST(Userrec, OlderLayoutReadsEveryFieldAtItsOffset) {
  // Distinct values in both bytes of every counter, so that a field read from
  // a neighbour's offset or with the wrong width shows.
  const testing::User user{.username = "Ann Archer",
                           .calls = 0x0102,
                           .msgsleft = 0x0304,
                           .filesup = 0x0506,
                           .filesdown = 0x0708,
                           .timeinbank = 0x090A,
                           .resume = 0x0B0C};
  const std::string record =
      testing::EncodeUser(user, testing::AmountsInBytes{0x11121314, 0xFFFFFFFF});
  const Userrec u = DecodeOlderUserrec(OlderBytes(record));
  EXPECT_EQ(u.username, "Ann Archer");
  EXPECT_EQ(u.figures.calls, 0x0102u);
  EXPECT_EQ(u.figures.msgsleft, 0x0304u);
  EXPECT_EQ(u.figures.filesup, 0x0506u);
  EXPECT_EQ(u.figures.filesdown, 0x0708u);
  EXPECT_EQ(u.timeinbank, 0x090Au);
  EXPECT_EQ(u.resume, 0x0B0Cu);
  // The record holds bytes but the figures are kilobytes: 0x11121314 >> 10 is 0x44484. The second
  // amount has its top bit set, so a shift that kept a sign would not give 0x3FFFFF.
  EXPECT_EQ(u.figures.kbup, 0x11121314u >> 10);
  EXPECT_EQ(u.figures.kbdown, 0xFFFFFFFFu >> 10);
}

TEST(Userrec, CurrentLayoutReadsEveryFieldAtItsOffset) {
  // Distinct values in every byte of every field, so that a field read from
  // a neighbour's offset or with the wrong width shows.
  const CurrentUser account{.user = {.username = "Ann Archer",
                                     .calls = 0x01020304,
                                     .msgsleft = 0x05060708,
                                     .filesup = 0x090A0B0C,
                                     .filesdown = 0x0D0E0F10,
                                     .timeinbank = 0xBEEF,
                                     .resume = 0x15161718,
                                     .kbup = 0x11121314,
                                     .kbdown = 0xFFFFFFFF}};
  const std::string record = testing::EncodeCurrentUser(account);
  const Userrec u = DecodeCurrentUserrec(CurrentBytes(record));
  EXPECT_EQ(u.username, "Ann Archer");
  // The value fills two bytes where the other numbers fill four. Its top bit is set, so reading it
  // as a signed 16-bit number and widening it would give 0xFFFFBEEF.
  EXPECT_EQ(u.timeinbank, 0xBEEFu);
  EXPECT_EQ(u.figures.calls, 0x01020304u);
  EXPECT_EQ(u.figures.msgsleft, 0x05060708u);
  EXPECT_EQ(u.figures.filesup, 0x090A0B0Cu);
  EXPECT_EQ(u.figures.filesdown, 0x0D0E0F10u);
  EXPECT_EQ(u.figures.kbup, 0x11121314u);  // kilobytes already: no shift
  EXPECT_EQ(u.figures.kbdown, 0xFFFFFFFFu);
  EXPECT_EQ(u.resume, 0x15161718u);
}

TEST(Userrec, CurrentLayoutNameEndsAtItsNulOrFillsThirtyBytes) {
  // The width is written out instead of taken from kCurrentUsernameWidth, so a change to that
  // constant fails here.
  const std::string thirty(30, 'T');
  // The last case has 33 characters and must come back as its first 30, without running on into
  // the next field.
  struct {
    std::string name, shown;
  } cases[] = {{"", ""}, {"Bo", "Bo"}, {thirty, thirty}, {thirty + "xyz", thirty}};
  for (const auto& c : cases) {
    // The filler after the field is not a NUL: a name of 30 bytes stops at the field's end.
    const std::string record = testing::EncodeCurrentUser({.user = {.username = c.name}}, 'Z');
    EXPECT_EQ(DecodeCurrentUserrec(CurrentBytes(record)).username, c.shown) << c.name;
  }
}

TEST(Userrec, CurrentLayoutDeletedAccountsAreStates2And3) {
  // All 256 values of the byte are tried, so states above 3 are pinned as not deleted too. The
  // counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int state = 0; state < 256; ++state) {
    const std::string record = testing::EncodeCurrentUser(
        {.user = {.username = "X"}, .state = static_cast<unsigned char>(state)});
    EXPECT_EQ(IsDeletedAccount(CurrentBytes(record)), state == 2 || state == 3)
        << "state " << state;
  }
}

TEST(Userrec, RecordSizesNameTheirLayouts) {
  EXPECT_EQ(LayoutOfRecordSize(239), UserrecLayout::kOlder);
  EXPECT_EQ(LayoutOfRecordSize(273), UserrecLayout::kCurrent);
  // Only an exact size names a layout: one byte less or more than either size gives nothing.
  for (std::uint32_t size : {0u, 238u, 240u, 272u, 274u, 65535u}) {
    EXPECT_EQ(LayoutOfRecordSize(size), std::nullopt) << size;
  }
  EXPECT_EQ(RecordSizeOf(UserrecLayout::kOlder), 239u);
  EXPECT_EQ(RecordSizeOf(UserrecLayout::kCurrent), 273u);
}

TEST(Userrec, FileThatFitsTheOtherLayoutOnly) {
  constexpr auto kOlder = UserrecLayout::kOlder;
  constexpr auto kCurrent = UserrecLayout::kCurrent;
  struct {
    const char* what;
    std::uint64_t size;
    UserrecLayout configured;
    // Holds a layout only if the size is no multiple of the configured record size but is one of
    // the other. For 273 * 5 = 1365 bytes with 239 configured, 1365 % 239 leaves 170, so the
    // current layout is named. An empty file and 239 * 273 bytes divide evenly by both sizes, so
    // the configured layout stands.
    std::optional<UserrecLayout> other;
  } cases[] = {
      {"empty file", 0, kOlder, std::nullopt},
      {"whole 239 records as configured", 239 * 5, kOlder, std::nullopt},
      {"whole 273 records, 239 configured", 273 * 5, kOlder, kCurrent},
      {"whole 239 records, 273 configured", 239 * 5, kCurrent, kOlder},
      {"one 273 record, 239 configured", 273, kOlder, kCurrent},
      {"whole records of both sizes", 239 * 273, kOlder, std::nullopt},
      {"whole records of both sizes, 273 configured", 239 * 273 * 2, kCurrent, std::nullopt},
      {"fits neither", 273 * 5 + 1, kOlder, std::nullopt},
      {"fits neither, 273 configured", 1000, kCurrent, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutTheFileFitsInstead(c.size, c.configured), c.other) << c.what;
  }
}

}  // namespace
}  // namespace vexal
