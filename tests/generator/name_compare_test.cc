#include "generator/name_compare.h"

#include <gtest/gtest.h>

#include "common/confrec.h"

namespace vexal {
namespace {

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

TEST(NameCompare, SlotWithoutNulIsItsWholeWidth) {
  Confrec config;
  for (auto& slot : config.excluded) SetFieldText(slot, "x");
  std::string full(kExcludedWidth, 'N');
  std::copy(full.begin(), full.end(), config.excluded[4].begin());
  Exclusions excluded(config);
  EXPECT_TRUE(excluded.Matches(std::string(kExcludedWidth, 'n')));
  EXPECT_FALSE(excluded.Matches(std::string(kExcludedWidth - 1, 'n')));
}

}  // namespace
}  // namespace vexal
