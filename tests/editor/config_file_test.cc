#include "editor/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/unique_fd.h"
#include "tests/support/files.h"

namespace vexal {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

/// Holds a lock on `path` through a descriptor of its own, as another
/// process would.
UniqueFd HoldLock(const std::string& path, int lock) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY));
  EXPECT_TRUE(fd);
  EXPECT_EQ(::flock(fd.get(), lock), 0);
  return fd;
}

TEST(ConfigFile, CreateNeverCutsAFileThatAnotherProcessHolds) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  WriteFile(path, "valid content");
  UniqueFd other = HoldLock(path, LOCK_SH);
  ConfigFile file;
  EXPECT_FALSE(file.Create(path));
  EXPECT_EQ(ReadFile(path), "valid content");
}

TEST(ConfigFile, OpenExistingOutcomes) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  ConfigFile absent;
  EXPECT_EQ(absent.OpenExisting(path), ConfigFile::OpenResult::kNotOpened);
  EXPECT_EQ(ReadFile(path), std::nullopt);  // opening does not create

  WriteFile(path, "x");
  {
    UniqueFd other = HoldLock(path, LOCK_SH);
    ConfigFile locked;
    EXPECT_EQ(locked.OpenExisting(path), ConfigFile::OpenResult::kLocked);
  }
  ConfigFile opened;
  EXPECT_EQ(opened.OpenExisting(path), ConfigFile::OpenResult::kOpened);
  // While it is held, no other process can take even a shared lock.
  UniqueFd other(::open(path.c_str(), O_RDONLY));
  EXPECT_NE(::flock(other.get(), LOCK_SH | LOCK_NB), 0);
}

// A FIFO stands in for any path that is not a regular file (a device, a
// socket), which the test needs no root to make: refused, never waited on,
// never locked (a lock on a device node would be machine-wide) nor cut.
TEST(ConfigFile, APathThatIsNotARegularFileIsRefusedUnlocked) {
  TempDir dir;
  const std::string path = dir.File("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  UniqueFd held(::open(path.c_str(), O_RDWR | O_NONBLOCK));
  ASSERT_TRUE(held);
  ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
  {
    ConfigFile file;
    EXPECT_EQ(file.OpenExisting(path), ConfigFile::OpenResult::kRefused);
    EXPECT_EQ(file.error().Reason(), "not a regular file");
  }
  ConfigFile file;
  EXPECT_FALSE(file.Create(path));
  EXPECT_EQ(file.error().Reason(), "not a regular file");
  // The editor's descriptors took no lock: this one is still the only holder.
  ASSERT_EQ(::flock(held.get(), LOCK_UN), 0);
  UniqueFd other(::open(path.c_str(), O_RDWR | O_NONBLOCK));
  EXPECT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
}

TEST(ConfigFile, CreateMakesAnEmptyFileForEveryone) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  WriteFile(path, "old content");
  mode_t old_umask = ::umask(022);
  {
    ConfigFile file;
    ASSERT_TRUE(file.Create(path));
    EXPECT_EQ(ReadFile(path), "");
  }
  const std::string fresh = dir.File("fresh.cfg");
  ConfigFile file;
  ASSERT_TRUE(file.Create(fresh));
  ::umask(old_umask);
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(ConfigFile, WritesTheRecordAtTheStartOnly) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  WriteFile(path, std::string(691, 'a') + "tail");
  ConfigFile file;
  ASSERT_EQ(file.OpenExisting(path), ConfigFile::OpenResult::kOpened);
  ConfrecImage image;
  image.fill('b');
  EXPECT_TRUE(file.Write(image));
  EXPECT_EQ(ReadFile(path), std::string(691, 'b') + "tail");
}

TEST(ConfigFile, OnlyAFileThatCreateMadeIsRemovedAgain) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  {
    ConfigFile file;
    ASSERT_TRUE(file.Create(path));
    file.RemoveIfCreated();
  }
  EXPECT_EQ(ReadFile(path), std::nullopt);
  WriteFile(path, "short");
  {
    ConfigFile file;
    ASSERT_EQ(file.OpenExisting(path), ConfigFile::OpenResult::kOpened);
    file.RemoveIfCreated();
  }
  EXPECT_EQ(ReadFile(path), "short");
  {
    // Cut, as a new configuration is, but not made by this start.
    ConfigFile file;
    ASSERT_TRUE(file.Create(path));
    file.RemoveIfCreated();
  }
  EXPECT_EQ(ReadFile(path), "");
}

}  // namespace
}  // namespace vexal
