#include "editor/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <variant>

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

// What --load does: settings without blocks saved over a file that has
// them. The one write covers them with a new configuration's blocks; what
// follows them stays; the file stays the same file.
TEST(ConfigFile, SaveCoversEveryBlockThatTheReadFound) {
  using std::string_literals::operator""s;
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  const std::string week = "VXH1week.ans" + std::string(292, '\0');
  WriteFile(path, std::string(691, '\0') + "VXE1\x11\x01\0\0"s + week + "kept");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ConfigFile file;
  ASSERT_EQ(file.OpenExisting(path), ConfigFile::OpenResult::kOpened);
  ASSERT_TRUE(std::holds_alternative<ConfigContents>(file.Read().outcome));
  ConfigSettings settings;
  settings.record.userstoshow = 5;
  ASSERT_TRUE(file.Save(settings));
  EXPECT_EQ(ReadFile(path), "\x05"s + std::string(690, '\0') + "VXE1\xef\0\0\0"s + "VXH1" +
                                std::string(300, '\0') + "kept");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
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
