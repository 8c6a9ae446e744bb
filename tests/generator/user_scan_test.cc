#include "generator/board/user_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "common/unique_fd.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

class UserScanTest : public ::testing::Test {
 protected:
  /// Writes `bytes` as the user file and returns the names of one reading of
  /// it with `layout`, in the order given.
  std::vector<std::string> NamesRead(const std::string& bytes, UserrecLayout layout) {
    testing::WriteFile(dir_.File("users.dat"), bytes);
    UniqueFd fd(::open(dir_.File("users.dat").c_str(), O_RDONLY));
    UserScan scan(fd.get(), layout);
    std::vector<std::string> names;
    while (const std::optional<Userrec> user = scan.Next()) names.emplace_back(user->username);
    EXPECT_FALSE(scan.Next()) << "a reading gives nothing after its end";
    EXPECT_FALSE(scan.read_error()) << "the end of the file is no failed read";
    return names;
  }

  testing::TempDir dir_;
};

TEST_F(UserScanTest, WholeRecordsOnlyAcrossBlocks) {
  // More records than one block holds, then a partial record of up to 238 bytes.
  const std::size_t n = 2 * UserScan::kBlockRecords + 3;
  std::vector<testing::User> users;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < n; ++i) {
    users.push_back({"u" + std::to_string(i)});
    expected.push_back(users.back().username);
  }
  const std::string bytes = testing::UserFile(users);
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{kOlderUserRecordSize - 1}}) {
    EXPECT_EQ(NamesRead(bytes + std::string(k, 'x'), UserrecLayout::kOlder), expected) << k;
  }
  EXPECT_TRUE(NamesRead("", UserrecLayout::kOlder).empty());
  // Exactly one block: the next read finds the end.
  users.resize(UserScan::kBlockRecords);
  expected.resize(UserScan::kBlockRecords);
  EXPECT_EQ(NamesRead(testing::UserFile(users), UserrecLayout::kOlder), expected);
}

TEST_F(UserScanTest, CurrentLayoutWholeRecordsAcrossBlocksWithoutDeletedAccounts) {
  // Every seventh record a deleted account (states 2 and 3 by turns), more
  // records than one block holds, then a partial record.
  const std::size_t n = 2 * UserScan::kBlockRecords + 3;
  std::vector<testing::CurrentUser> users;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < n; ++i) {
    testing::CurrentUser u{.user = {.username = "u" + std::to_string(i)}};
    if (i % 7 == 3) {
      u.state = static_cast<unsigned char>(2 + i % 2);
    } else {
      u.state = static_cast<unsigned char>(i % 5 == 0 ? 4 : i % 2);  // refused and unverified count
      expected.push_back(u.user.username);
    }
    users.push_back(u);
  }
  const std::string bytes = testing::CurrentUserFile(users);
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{kCurrentUserRecordSize - 1}}) {
    EXPECT_EQ(NamesRead(bytes + std::string(k, 'x'), UserrecLayout::kCurrent), expected) << k;
  }
}

TEST_F(UserScanTest, NameEndsAtItsNulOrFillsTheField) {
  // The encoders fill every other byte with 0xA5: a short name stops at its NUL.
  const std::string older(kOlderUsernameWidth, 'F');
  EXPECT_EQ(NamesRead(testing::UserFile({{"short"}, {older}}), UserrecLayout::kOlder),
            (std::vector<std::string>{"short", older}));
  const std::string current(kCurrentUsernameWidth, 'F');
  EXPECT_EQ(NamesRead(testing::CurrentUserFile({{.user = {"short"}}, {.user = {current}}}),
                      UserrecLayout::kCurrent),
            (std::vector<std::string>{"short", current}));
}

TEST_F(UserScanTest, FailedReadEndsTheReadingWithItsError) {
  // A directory opens for reading, but every read of it fails.
  UniqueFd fd(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(fd);
  for (UserrecLayout layout : {UserrecLayout::kOlder, UserrecLayout::kCurrent}) {
    UserScan scan(fd.get(), layout);
    EXPECT_FALSE(scan.Next());
    ASSERT_TRUE(scan.read_error());
    EXPECT_TRUE(scan.read_error()->IsErrno(EISDIR)) << scan.read_error()->Reason();
    EXPECT_FALSE(scan.Next()) << "nothing is read after the failure";
  }
}

}  // namespace
}  // namespace vexal
