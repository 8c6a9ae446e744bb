#include "generator/board/name_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

/// `name` as a reading gives it from a record of `layout`: cut to the
/// layout's name field.
std::string NameAsRead(const std::string& name, UserrecLayout layout) {
  if (layout == UserrecLayout::kOlder) {
    const std::string record = testing::EncodeUser({.username = name});
    return std::string(DecodeOlderUserrec(std::span<const unsigned char, kOlderUserRecordSize>(
                                              reinterpret_cast<const unsigned char*>(record.data()),
                                              kOlderUserRecordSize))
                           .username);
  }
  const std::string record = testing::EncodeCurrentUser({.user = {.username = name}});
  return std::string(DecodeCurrentUserrec(std::span<const unsigned char, kCurrentUserRecordSize>(
                                              reinterpret_cast<const unsigned char*>(record.data()),
                                              kCurrentUserRecordSize))
                         .username);
}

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
    EXPECT_EQ(NamesEqual(c.b, c.a), c.equal) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(NameCompare, EmptySlotExcludesOnlyEmptyNames) {
  Confrec config;
  SetFieldText(config.excluded[0], "Sysop");
  Exclusions some_empty(config);
  EXPECT_TRUE(some_empty.Matches("SYSOP"));
  EXPECT_TRUE(some_empty.Matches(""));
  EXPECT_FALSE(some_empty.Matches("Guest"));

  for (auto& slot : config.excluded) SetFieldText(slot, "Guest");
  Exclusions all_filled(config);
  EXPECT_FALSE(all_filled.Matches(""));
  EXPECT_TRUE(all_filled.Matches("guest"));
}

TEST(NameCompare, EverySlotMeetsNamesOfBothLayouts) {
  // Five slots, two of them equally long. A current record's name is at most
  // 30 bytes: a slot of 31 never matches it, one of 30 matches a name that
  // fills the field.
  Confrec config;
  SetFieldText(config.excluded[0], "User 7");
  SetFieldText(config.excluded[1], "Bob");
  SetFieldText(config.excluded[2], std::string(30, 'T'));
  SetFieldText(config.excluded[3], "\x8erik");
  std::copy_n(std::string(kExcludedWidth, 'N').begin(), kExcludedWidth,
              config.excluded[4].begin());  // no NUL: the whole slot
  const Exclusions excluded(config);
  struct Case {
    std::string name;
    bool older, current;
  } cases[] = {
      {"User 7", true, true},
      {"uSER 7", true, true},
      {"User 8", false, false},
      {"User 77", false, false},
      {"BOB", true, true},
      {"Bob ", false, false},
      {std::string(30, 't'), true, true},
      {std::string(29, 't'), false, false},
      {std::string(kExcludedWidth, 'n'), true, false},  // cut to 30 bytes in the current layout
      {std::string(kExcludedWidth - 1, 'n'), false, false},
      {"\x8eRIK", true, true},
      {"\x84rik", false, false},  // CP437 small letter: a byte of its own
      {"", false, false},
      {std::string(kOlderUsernameWidth, 'U'), false, false},  // fills the field, no NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excluded.Matches(NameAsRead(c.name, UserrecLayout::kOlder)), c.older) << c.name;
    EXPECT_EQ(excluded.Matches(NameAsRead(c.name, UserrecLayout::kCurrent)), c.current) << c.name;
  }
}

}  // namespace
}  // namespace vexal
