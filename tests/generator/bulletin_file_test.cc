#include "generator/bulletin_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

/// Opens `path` as a bulletin and empties it, as a run does once it holds all.
UniqueFd OpenEmptied(const std::string& path) {
  FileError error;
  HeldBulletin held = HeldBulletin::Open(path, error);
  return held ? held.Empty(error) : UniqueFd();
}

TEST(BulletinFile, HeldUntilEmptiedWithItsContentKept) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  testing::WriteFile(path, "old bulletin");
  FileError error;
  HeldBulletin held = HeldBulletin::Open(path, error);
  ASSERT_TRUE(held);
  EXPECT_EQ(testing::ReadFile(path), "old bulletin");
  {
    // Another writer cannot take it meanwhile.
    UniqueFd other(::open(path.c_str(), O_RDONLY));
    EXPECT_NE(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
  }
  UniqueFd fd = held.Empty(error);
  ASSERT_TRUE(fd.valid());
  EXPECT_EQ(testing::ReadFile(path), "");
  EXPECT_FALSE(held);
}

TEST(BulletinFile, LockOfAnotherHolderKeepsTheOldText) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  testing::WriteFile(path, "old bulletin");
  UniqueFd holder(::open(path.c_str(), O_RDONLY));
  ASSERT_EQ(::flock(holder.get(), LOCK_SH), 0);
  FileError error;
  EXPECT_FALSE(HeldBulletin::Open(path, error));
  EXPECT_EQ(error.Reason(), "locked by another process");
  EXPECT_EQ(testing::ReadFile(path), "old bulletin");
}

TEST(BulletinFile, CreatedFileIsRemovedUnlessEmptiedForWriting) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  FileError error;
  {
    HeldBulletin held = HeldBulletin::Open(path, error);
    ASSERT_TRUE(held);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0022, 0) << "mode beyond 0644";
  }
  EXPECT_FALSE(testing::FileExists(path)) << "a run that failed left a new file";
  {
    // Moved, as a run's bulletins are, and then emptied: the file stays.
    HeldBulletin held = HeldBulletin::Open(path, error);
    HeldBulletin moved = std::move(held);
    UniqueFd fd = moved.Empty(error);
    EXPECT_TRUE(fd.valid());
  }
  EXPECT_EQ(testing::ReadFile(path), "");
  {
    // A file that was there before is never removed.
    testing::WriteFile(path, "old bulletin");
    HeldBulletin held = HeldBulletin::Open(path, error);
    EXPECT_TRUE(held);
  }
  EXPECT_EQ(testing::ReadFile(path), "old bulletin");
}

TEST(BulletinFile, PathsThatCannotBeBulletinsSayWhy) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.path(), "Is a directory"},
      {dir.File("missing/apex.ans"), "No such file or directory"},
      {"", "No such file or directory"},
      {dir.File("fifo"), "No such device or address"},  // no reader: the open does not wait
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.path + '"');
    FileError error;
    EXPECT_FALSE(HeldBulletin::Open(c.path, error));
    EXPECT_EQ(error.Reason(), c.reason);
  }
  EXPECT_FALSE(testing::FileExists(dir.File("missing")));
}

TEST(BulletinFile, TextGoesOutWithCrLfOnClose) {
  testing::TempDir dir;
  const std::string path = dir.File("tally.ans");
  BulletinFile file(OpenEmptied(path));
  TextOut out(file);
  out.Write("a\nb\n\n");
  out.Printf("%s=%d\n", "n", 5);
  EXPECT_EQ(testing::ReadFile(path), "") << "written before the flush";
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(testing::ReadFile(path), "a" CRLF "b" CRLF CRLF "n=5" CRLF);
}

TEST(BulletinFile, FailedWriteIsRememberedUntilClose) {
  testing::TempDir dir;
  const std::string full = testing::kFullDevice;
  if (::access(full.c_str(), W_OK) != 0) GTEST_SKIP() << "no writable full device";
  {
    // More than one buffer's worth: the failing write happens inside Put, and
    // the failure still shows on Flush and Close.
    UniqueFd fd = OpenEmptied(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    out.Write(std::string(BulletinFile::kBufferSize + 10, 'x'));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.error().Reason(), "No space left on device");
  }
  {
    // A short text fails only when it is written out at the close.
    UniqueFd fd = OpenEmptied(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    out.Write("x\n");
    EXPECT_FALSE(file.Close());
  }
}

}  // namespace
}  // namespace vexal
