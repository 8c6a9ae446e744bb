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

TEST(BulletinFile, OpenCreatesOrEmptiesOnlyOnceLocked) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");

  UniqueFd created = OpenBulletin(path);
  ASSERT_TRUE(created.valid());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0) << "mode beyond 0644";
  created.Reset();

  testing::WriteFile(path, "old bulletin");
  {
    // Another holder's exclusive lock: the open fails and the old text stays.
    UniqueFd holder(::open(path.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    EXPECT_FALSE(OpenBulletin(path).valid());
    EXPECT_EQ(testing::ReadFile(path), "old bulletin");
  }
  EXPECT_TRUE(OpenBulletin(path).valid());
  EXPECT_EQ(testing::ReadFile(path), "");
}

TEST(BulletinFile, PathsThatCannotBeBulletins) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  for (const std::string& path :
       {dir.path(), dir.File("missing/apex.ans"), std::string(), dir.File("fifo")}) {
    EXPECT_FALSE(OpenBulletin(path).valid()) << '"' << path << '"';
  }
}

TEST(BulletinFile, TextGoesOutWithCrLfOnClose) {
  testing::TempDir dir;
  const std::string path = dir.File("tally.ans");
  BulletinFile file(OpenBulletin(path));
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
    UniqueFd fd = OpenBulletin(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    out.Write(std::string(BulletinFile::kBufferSize + 10, 'x'));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Close());
  }
  {
    // A short text fails only when it is written out at the close.
    UniqueFd fd = OpenBulletin(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    out.Write("x\n");
    EXPECT_FALSE(file.Close());
  }
}

}  // namespace
}  // namespace vexal
