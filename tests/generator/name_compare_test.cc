#include "generator/name_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "common/confrec.h"
#include "tests/support/records.h"
#include "tests/support/user273.h"

namespace vexal {
namespace {

/// A user record of either layout holding `name`, and its name field. The
/// bytes after the name's NUL are the filler, not zero.
struct RecordWithName {
  RecordWithName(std::string name, UserrecLayout layout)
      : bytes(layout == UserrecLayout::kCurrent
                  ? testing::EncodeUser273({.user = {.username = std::move(name)}})
                  : testing::EncodeUser({.username = std::move(name)})),
        width(layout == UserrecLayout::kCurrent ? kUsername273Width : kUsernameWidth) {}

  NameField field() const {
    return NameField(reinterpret_cast<const unsigned char*>(bytes.data()), width);
  }

  std::string bytes;
  std::size_t width;
};

RecordWithName Older(std::string name) { return {std::move(name), UserrecLayout::kOlder}; }

TEST(NameCompare, FoldsOnlyAsciiLettersAndNeedsEqualLength) {
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"sysop", "SYSOP", true},
      {"sysop", "SysOp", true},
      {"sysop", "sysop ", false},  // nothing is trimmed
      {"sysop", "sysops", false},  // a prefix is not a match
      {"Jo Bo-1", "jO bO-1", true},
      {"\x80ric", "\x87ric", false},  // CP437 C-cedilla in two cases: bytes must match
      {"a[b", "a{b", false},          // '[' and '{' lie 32 apart but are no letters
      {"@", "`", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesEqual(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(NameFieldEquals(Older(std::string(c.b)).field(), c.a), c.equal)
        << '"' << c.a << "\" vs a record of \"" << c.b << '"';
  }
}

TEST(NameCompare, FieldNameEndsAtItsNulOrFillsTheField) {
  for (UserrecLayout layout : {UserrecLayout::kOlder, UserrecLayout::kCurrent}) {
    const std::size_t width = RecordWithName("", layout).width;
    SCOPED_TRACE(width);
    const RecordWithName full(std::string(width, 'F'), layout);
    EXPECT_TRUE(NameFieldEquals(full.field(), std::string(width, 'f')));
    EXPECT_FALSE(NameFieldEquals(full.field(), std::string(width - 1, 'f')));
    EXPECT_FALSE(NameFieldEquals(full.field(), std::string(width + 1, 'f')));
    // The NUL ends the name: what follows it in the record is not part of it.
    RecordWithName ann("Ann", layout);
    ann.bytes[4] = 'x';
    EXPECT_TRUE(NameFieldEquals(ann.field(), "ann"));
    EXPECT_FALSE(NameFieldEquals(ann.field(), "annx"));
    EXPECT_EQ(ann.field().text(), "Ann");
  }
}

TEST(NameCompare, EmptySlotExcludesOnlyEmptyNames) {
  Confrec config;
  SetFieldText(config.excluded[0], "Sysop");
  Exclusions some_empty(config);
  EXPECT_TRUE(some_empty.Matches(Older("SYSOP").field()));
  EXPECT_TRUE(some_empty.Matches(Older("").field()));
  EXPECT_FALSE(some_empty.Matches(Older("Guest").field()));

  for (auto& slot : config.excluded) SetFieldText(slot, "Guest");
  Exclusions all_filled(config);
  EXPECT_FALSE(all_filled.Matches(Older("").field()));
  EXPECT_TRUE(all_filled.Matches(Older("guest").field()));
}

TEST(NameCompare, SlotsOfEveryLengthMeetNamesOfBothLayouts) {
  // Five slots of four lengths, two of them equally long. A 273-byte record's
  // name is at most 30 bytes: a slot of 31 never matches it, one of 30 matches
  // a name that fills the field.
  Confrec config;
  SetFieldText(config.excluded[0], "Ann");
  SetFieldText(config.excluded[1], "Bob");
  SetFieldText(config.excluded[2], std::string(30, 'T'));
  SetFieldText(config.excluded[3], "Cid Cook");
  std::copy_n(std::string(kExcludedWidth, 'N').begin(), kExcludedWidth,
              config.excluded[4].begin());  // no NUL: the whole slot
  const Exclusions excluded(config);
  struct Case {
    std::string name;
    bool older, current;
  } cases[] = {
      {"BOB", true, true},
      {"ann", true, true},
      {"Anne", false, false},
      {"cid cook", true, true},
      {std::string(30, 't'), true, true},
      {std::string(29, 't'), false, false},
      {std::string(kExcludedWidth, 'n'), true, false},  // cut to 30 bytes in the 273 layout
      {std::string(kExcludedWidth - 1, 'n'), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excluded.Matches(RecordWithName(c.name, UserrecLayout::kOlder).field()), c.older)
        << c.name;
    EXPECT_EQ(excluded.Matches(RecordWithName(c.name, UserrecLayout::kCurrent).field()), c.current)
        << c.name;
  }
}

TEST(NameCompare, FirstByteOfTheNameSelectsTheSlotsToTry) {
  // Slots that start with a capital, a small letter, a digit, a CP437 letter
  // (whose small form is another byte, not folded) and one empty slot.
  Confrec config;
  SetFieldText(config.excluded[0], "User 7");
  SetFieldText(config.excluded[1], "zed");
  SetFieldText(config.excluded[2], "7of9");
  SetFieldText(config.excluded[3], "\x8erik");
  const Exclusions excluded(config);
  struct Case {
    std::string name;
    bool older, current;
  } cases[] = {
      {"User 7", true, true},
      {"uSER 7", true, true},
      {"User 8", false, false},  // same first byte and length, another name
      {"User 77", false, false},
      {"Vser 7", false, false},
      {"ZED", true, true},
      {"Zed ", false, false},
      {"7OF9", true, true},
      {"\x8eRIK", true, true},
      {"\x84rik", false, false},                         // CP437 small letter: a byte of its own
      {"", true, true},                                  // the empty slot
      {std::string(kUsernameWidth, 'U'), false, false},  // fills the field, no NUL
      {std::string(kUsername273Width, 'z'), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excluded.Matches(RecordWithName(c.name, UserrecLayout::kOlder).field()), c.older)
        << c.name;
    EXPECT_EQ(excluded.Matches(RecordWithName(c.name, UserrecLayout::kCurrent).field()), c.current)
        << c.name;
  }
}

}  // namespace
}  // namespace vexal
