#include "generator/user_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "common/unique_fd.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"
#include "tests/support/user273.h"

namespace vexal {
namespace {

class UserScanTest : public ::testing::Test {
 protected:
  /// Writes `bytes` as the user file and opens it.
  UserScan& Open(const std::string& bytes, UserrecLayout layout = UserrecLayout::kOlder) {
    testing::WriteFile(dir_.File("users.dat"), bytes);
    fd_ = UniqueFd(::open(dir_.File("users.dat").c_str(), O_RDONLY));
    scan_.emplace(fd_.get(), layout);
    return *scan_;
  }

  std::vector<std::string> Names(const Confrec& config = {}) {
    std::vector<std::string> names;
    Exclusions excluded(config);
    last_ = scan_->Pass(excluded, nullptr,
                        [&](const Userrec& u) { names.emplace_back(u.username.text()); });
    return names;
  }

  testing::TempDir dir_;
  UniqueFd fd_;
  std::optional<UserScan> scan_;
  PassCounts last_;
};

TEST_F(UserScanTest, WholeRecordsOnlyAcrossBlocks) {
  // More records than one block holds, then a partial record of 238 bytes.
  const std::size_t n = 2 * UserScan::kBlockRecords + 3;
  std::vector<testing::User> users;
  for (std::size_t i = 0; i < n; ++i) users.push_back({"u" + std::to_string(i)});
  std::string bytes = testing::UserFile(users);
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, kUserrecSize - 1}) {
    Open(bytes + std::string(k, 'x'));
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), n) << k;
    EXPECT_EQ(names.front(), "u0");
    EXPECT_EQ(names[UserScan::kBlockRecords], "u" + std::to_string(UserScan::kBlockRecords));
    EXPECT_EQ(names.back(), "u" + std::to_string(n - 1));
    EXPECT_EQ(last_.total, static_cast<std::uint32_t>(n));
  }
  Open("");
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(last_.total, 0u);
}

TEST_F(UserScanTest, CurrentLayoutWholeRecordsAcrossBlocksWithoutDeletedAccounts) {
  // Every seventh record a deleted account (states 2 and 3 by turns), more
  // records than one block holds, then a partial record.
  const std::size_t n = 2 * UserScan::kBlockRecords + 3;
  std::vector<testing::User273> users;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < n; ++i) {
    testing::User273 u{.user = {.username = "u" + std::to_string(i)}};
    if (i % 7 == 3) {
      u.state = static_cast<unsigned char>(2 + i % 2);
    } else {
      u.state = static_cast<unsigned char>(i % 5 == 0 ? 4 : i % 2);  // refused and unverified count
      expected.push_back(u.user.username);
    }
    users.push_back(u);
  }
  const std::string bytes = testing::UserFile273(users);
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, kUserrec273Size - 1}) {
    Open(bytes + std::string(k, 'x'), UserrecLayout::kCurrent);
    EXPECT_EQ(Names(), expected) << k;
    EXPECT_EQ(last_.total, static_cast<std::uint32_t>(expected.size())) << k;
  }
}

TEST_F(UserScanTest, DeletedAccountIsNeitherCountedNorRejected) {
  Confrec config;
  SetFieldText(config.excluded[0], "Gone");
  Open(testing::UserFile273({{.user = {.username = "Gone"}, .state = 2},
                             {.user = {.username = "Gone"}, .state = 1},
                             {.user = {.username = "Ann"}, .state = 3},
                             {.user = {.username = "Bob"}}}),
       UserrecLayout::kCurrent);
  EXPECT_EQ(Names(config), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(last_.total, 2u);
  EXPECT_EQ(last_.rejected, 1u);
}

TEST_F(UserScanTest, NameEndsAtItsNulOrFillsTheField) {
  std::string full(kUsernameWidth, 'F');
  Open(testing::UserFile({{"short"}, {full}}));
  // The encoder fills every other byte with 0xA5: the short name stops at its NUL.
  EXPECT_EQ(Names(), (std::vector<std::string>{"short", full}));
}

TEST_F(UserScanTest, ExcludedRecordsAreCountedOnce) {
  Confrec config;
  SetFieldText(config.excluded[0], "sysop");
  SetFieldText(config.excluded[3], "SYSOP");  // the same name twice: counted once
  SetFieldText(config.excluded[1], "Guest");
  SetFieldText(config.excluded[2], "x");
  SetFieldText(config.excluded[4], "y");
  Open(testing::UserFile(
      {{"SysOp"}, {"Ann"}, {"guest"}, {"sysop "}, {"sysops"}, {""}, {"Bob"}, {"sysop"}}));
  EXPECT_EQ(Names(config), (std::vector<std::string>{"Ann", "sysop ", "sysops", "", "Bob"}));
  EXPECT_EQ(last_.total, 8u);
  EXPECT_EQ(last_.rejected, 3u);
}

TEST_F(UserScanTest, EveryPassRereadsTheFileAsItNowIs) {
  Open(testing::UserFile({{"a"}, {"b"}}));
  EXPECT_EQ(Names().size(), 2u);
  testing::WriteFile(dir_.File("users.dat"), testing::UserFile({{"c"}, {"d"}, {"e"}}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "d", "e"}));
}

}  // namespace
}  // namespace vexal
