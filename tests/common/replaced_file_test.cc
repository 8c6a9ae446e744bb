// The file layer: a file replaced whole, its path located and refused
// before anything is touched, and the temporary files of killed writers.
#include "common/replaced_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace vexal {
namespace {

using testing::FileNamesIn;
using testing::ReadFile;
using testing::WriteFile;

/// Locates `path` and holds it as a run holds a bulletin; nullopt, `error`
/// set, when it is refused or cannot be held.
std::optional<ReplacedFile> Held(const std::string& path, std::span<const ForbiddenFile> forbidden,
                                 FileError& error) {
  LocatedFile located;
  if (!LocateFile(path, forbidden, located, error)) return std::nullopt;
  // Hold reports failure through an object that tests false; it becomes nullopt here, so a test
  // has one thing to check.
  ReplacedFile held = ReplacedFile::Hold(located, Durability::kFlushedToDisk, error);
  if (!held) return std::nullopt;
  return held;
}

/// Writes `text` through the writer of `held`.
void WriteThrough(const std::optional<ReplacedFile>& held, std::string_view text) {
  FileError error;
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(held && *held);
  EXPECT_TRUE(WriteFull(held->Writer(error).get(), text));
}

TEST(ReplacedFile, ReplacedWholeKeepingItsModeButNotAHardLink) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  ::chmod(path.c_str(), 0640);
  // The second name shares the old file's inode. A replace that puts a new file at the path leaves
  // this name with the old text; writing into the old file would change both.
  ASSERT_EQ(::link(path.c_str(), dir.File("linked").c_str()), 0);
  FileError error;
  std::optional<ReplacedFile> held = Held(path, {}, error);
  ASSERT_TRUE(held) << error.Reason();
  {
    // Another writer cannot take it meanwhile.
    UniqueFd other(::open(path.c_str(), O_RDONLY));
    // flock locks belong to an open file description, so a second open conflicts even within one
    // process. LOCK_NB makes the call fail at once instead of waiting for a lock that this same
    // test holds.
    EXPECT_NE(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
  }
  WriteThrough(held, "new bulletin");
  EXPECT_EQ(ReadFile(path), "old bulletin") << "changed before the replace";
  ASSERT_TRUE(held->Replace(error)) << error.Reason();
  EXPECT_EQ(ReadFile(path), "new bulletin");
  EXPECT_EQ(ReadFile(dir.File("linked")), "old bulletin");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FileNamesIn(dir.path()), (std::vector<std::string>{"apex.ans", "linked"}));
}

TEST(ReplacedFile, ARootRunKeepsTheOldFilesOwnerAndGroup) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "giving a file to another user needs root";
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  ASSERT_EQ(::chown(path.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  ::chmod(path.c_str(), 0604);
  FileError error;
  std::optional<ReplacedFile> held = Held(path, {}, error);
  ASSERT_TRUE(held) << error.Reason();
  WriteThrough(held, "new bulletin");
  ASSERT_TRUE(held->Replace(error));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testing::kNobodyUid);
  EXPECT_EQ(st.st_gid, testing::kNobodyGid);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A new file is linked into place: it appears whole, and a file that
// appeared at its path meanwhile is kept.
TEST(ReplacedFile, ANewFileIsPlacedOnlyWhereNoFileIs) {
  for (const bool appears : {false, true}) {
    SCOPED_TRACE(appears ? "a file appears meanwhile" : "no file appears");
    testing::TempDir dir;
    const std::string path = dir.File("board.cfg");
    FileError error;
    std::optional<ReplacedFile> held = Held(path, {}, error);
    ASSERT_TRUE(held) << error.Reason();
    // The file turns up after the hold found none, a gap that an earlier check for existence
    // cannot cover. A link fails with EEXIST there, where a rename would put the new file over the
    // other one.
    if (appears) WriteFile(path, "someone else's");
    EXPECT_EQ(held->PlaceNewWith("new file", error), !appears);
    EXPECT_EQ(ReadFile(path), appears ? "someone else's" : "new file");
    if (appears) {
      EXPECT_TRUE(error.IsErrno(EEXIST)) << error.Reason();
    }
    // The held object is destroyed before the folder is listed, so the check counts what its
    // destructor cleans up.
    held.reset();
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"board.cfg"});
  }
}

TEST(ReplacedFile, LockOfAnotherHolderKeepsTheOldText) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  UniqueFd holder(::open(path.c_str(), O_RDONLY));
  // A shared lock conflicts only with an exclusive one, so the refusal below shows that Hold asks
  // for an exclusive lock, and that it gives up rather than wait.
  ASSERT_EQ(::flock(holder.get(), LOCK_SH), 0);
  FileError error;
  EXPECT_FALSE(Held(path, {}, error));
  EXPECT_EQ(error.Reason(), "locked by another process");
  EXPECT_EQ(ReadFile(path), "old bulletin");
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"apex.ans"});
}

TEST(ReplacedFile, NothingIsLeftOfABulletinThatWasNotReplaced) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  FileError error;
  {
    std::optional<ReplacedFile> held = Held(path, {}, error);
    ASSERT_TRUE(held);
    // A moved-from optional still contains a moved-from object, so two destructors run at the end
    // of this block. Only one of them may have the temporary file to clean up.
    std::optional<ReplacedFile> moved = std::move(held);  // as a run's table holds it
    WriteThrough(moved, "half");
  }
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{}) << "a failed run left a file";
  WriteFile(path, "old bulletin");
  {
    std::optional<ReplacedFile> held = Held(path, {}, error);
    WriteThrough(held, "half");
  }
  EXPECT_EQ(ReadFile(path), "old bulletin");
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"apex.ans"});
  {
    // A new file is made for everyone to read.
    const mode_t old_umask = ::umask(022);
    // The umask 022 is in force for this call alone, whatever the tests were started with. The
    // write and the replace below run under the old one again, and the mode must still be 0644.
    std::optional<ReplacedFile> held = Held(dir.File("new.ans"), {}, error);
    ::umask(old_umask);
    WriteThrough(held, "new");
    ASSERT_TRUE(held->Replace(error));
    struct stat st;
    ASSERT_EQ(::stat(dir.File("new.ans").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

TEST(ReplacedFile, TemporaryFilesOfKilledWritersAreRemovedButNotThoseInUse) {
  testing::TempDir dir;
  // Two namings are covered. A dot, a name, ".vexal-" and a process id go whatever the name; a
  // name, a process id and ".tmp" go only when the caller's function accepts the name. A file of
  // the first naming stays while it is locked.
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      {".apex.ans.vexal-1", true},   // left by a killed writer
      {".dregs.ans.vexal-3", true},  // of another file: whatever its name
      {".apex.ans.vexal-2", false},  // being written: locked
      {"apex.html.77.tmp", true},    // the older naming, for a name that it wrote
      {"notes.txt.77.tmp", false},   // the older naming, for a name that it never wrote
      {"apex.html.x.tmp", false},    // no process id
      {".apex.ans.vexal-", false},   // no process id
      {".vexal-4", false},           // no name
      {"apex.ans", false},
  };
  for (const auto& f : files) WriteFile(dir.File(f.name), f.name);
  ASSERT_EQ(::mkdir(dir.File(".sub.vexal-5").c_str(), 0755), 0);  // not a file: stays
  UniqueFd in_use(::open(dir.File(".apex.ans.vexal-2").c_str(), O_RDONLY));
  // The lock stands for a live writer's. It sits on a description of the test's own, so it
  // conflicts with a lock tried through another open of the file.
  ASSERT_EQ(::flock(in_use.get(), LOCK_EX), 0);
  RemoveStaleTemporaries(dir.path(), [](std::string_view name) { return name == "apex.html"; });
  for (const auto& f : files) {
    EXPECT_EQ(testing::FileExists(dir.File(f.name)), !f.removed) << f.name;
  }
  EXPECT_TRUE(testing::FileExists(dir.File(".sub.vexal-5")));
  // Without the older naming's names, none of that naming is touched.
  WriteFile(dir.File("apex.html.78.tmp"), "x");
  RemoveStaleTemporaries(dir.path(), nullptr);
  EXPECT_TRUE(testing::FileExists(dir.File("apex.html.78.tmp")));
}

TEST(ReplacedFile, PathsThatCannotBeBulletinsSayWhy) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  WriteFile(dir.File("users.dat"), "records");
  UniqueFd users(::open(dir.File("users.dat").c_str(), O_RDONLY));
  // The first entry matches an existing file by its identity, so it also catches the symbolic link
  // to it. The second describes a file not there yet, with no device or inode to compare, and
  // matches by resolved path.
  const ForbiddenFile forbidden[] = {
      {FileIdentity::OfOpenFile(users.get()), "the BBBS user file, not a bulletin"},
      {{.exists = false, .device = 0, .inode = 0, .resolved = dir.File("apex.ans")},
       "also the APEX bulletin"}};
  ASSERT_EQ(::symlink("users.dat", dir.File("link").c_str()), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.path(), "Is a directory"},
      {dir.File("missing/apex.ans"), "No such file or directory"},
      {"", "No such file or directory"},
      {dir.File("fifo"), "not a regular file"},  // refused before any open can wait
      {dir.File("users.dat"), "the BBBS user file, not a bulletin"},
      {dir.File("link"), "the BBBS user file, not a bulletin"},  // by what it points at
      {dir.File("apex.ans"), "also the APEX bulletin"},          // not there yet: by its path
      {dir.File("sub/../apex.ans"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.path + '"');
    // A fresh error for each row, so that a reason left by the row before cannot satisfy the
    // check.
    FileError error;
    EXPECT_FALSE(Held(c.path, forbidden, error));
    EXPECT_EQ(error.Reason(), c.reason);
  }
  // With sub missing, sub/../apex.ans could not be resolved, as the last row above expects. Now
  // that it exists, the path leads to apex.ans in the folder itself and meets the forbidden entry,
  // though the spelling differs.
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  FileError error;
  EXPECT_FALSE(Held(dir.File("sub/../apex.ans"), forbidden, error));
  EXPECT_EQ(error.Reason(), "also the APEX bulletin");
  // There is no apex.ans among the names: a refused path creates nothing, not even a temporary
  // file.
  EXPECT_EQ(FileNamesIn(dir.path()),
            (std::vector<std::string>{"fifo", "link", "sub", "users.dat"}));
}

TEST(ReplacedFile, ANullDeviceMayBeTheLogAndEveryBulletinAtOnce) {
  UniqueFd log(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(log);
  // A regular file in this list would be refused as a bulletin; the null device is in it as the
  // log and is accepted all the same.
  std::vector<ForbiddenFile> forbidden = {
      {FileIdentity::OfOpenFile(log.get()), "the run log, not a bulletin"}};
  FileError error;
  std::optional<ReplacedFile> apex = Held("/dev/null", forbidden, error);
  ASSERT_TRUE(apex) << error.Reason();
  EXPECT_TRUE(apex->is_device());
  WriteThrough(apex, "written in place");
  EXPECT_TRUE(apex->Replace(error));
  // `apex` still holds the device at this point; a regular file would be refused as locked by
  // another process.
  EXPECT_TRUE(Held("/dev/null", forbidden, error)) << error.Reason();
}

TEST(ReplacedFile, ALinkIsFollowedOnlyWhenTheRunsUserOrRootOwnsIt) {
  testing::TempDir dir;
  WriteFile(dir.File("target.ans"), "old bulletin");
  // The target is relative and counts from the link's folder, not from the folder the test runs
  // in.
  ASSERT_EQ(::symlink("target.ans", dir.File("apex.ans").c_str()), 0);
  FileError error;
  {
    std::optional<ReplacedFile> held = Held(dir.File("apex.ans"), {}, error);
    ASSERT_TRUE(held) << error.Reason();
    WriteThrough(held, "new bulletin");
    ASSERT_TRUE(held->Replace(error));
  }
  EXPECT_EQ(ReadFile(dir.File("target.ans")), "new bulletin");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report the target, never a link.
  ASSERT_EQ(::lstat(dir.File("apex.ans").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  {
    // A link to a file not there yet makes that file.
    ASSERT_EQ(::symlink("made.ans", dir.File("dregs.ans").c_str()), 0);
    std::optional<ReplacedFile> held = Held(dir.File("dregs.ans"), {}, error);
    ASSERT_TRUE(held) << error.Reason();
    WriteThrough(held, "made");
    ASSERT_TRUE(held->Replace(error));
    EXPECT_EQ(ReadFile(dir.File("dregs.ans")), "made");
    ASSERT_EQ(::lstat(dir.File("dregs.ans").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  // The checks above need no root and have already run; the skip leaves out only the part about
  // ownership.
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "giving a link to another user needs root";
  // Root's run follows its own links and root's, never another account's.
  ASSERT_EQ(::lchown(dir.File("apex.ans").c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  EXPECT_FALSE(Held(dir.File("apex.ans"), {}, error));
  EXPECT_EQ(error.Reason(), "a symbolic link owned by another user");
  EXPECT_EQ(ReadFile(dir.File("target.ans")), "new bulletin");
}

TEST(ReplacedFile, ARootWriterGivesANewFileAndFolderToTheFoldersOwner) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "giving a folder to another user needs root";
  testing::TempDir dir;
  const std::string board = dir.File("board");
  ASSERT_EQ(::mkdir(board.c_str(), 0755), 0);
  // The folder's owner differs from the run's user, so a file or folder left as created would be
  // root's and fail the checks below.
  ASSERT_EQ(::chown(board.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  FileError error;
  std::optional<ReplacedFile> held = Held(board + "/apex.ans", {}, error);
  WriteThrough(held, "new");
  ASSERT_TRUE(held->Replace(error)) << error.Reason();
  ASSERT_TRUE(MakeFolder(board + "/web", error)) << error.Reason();
  // MakeFolder reports a folder that is there already as a failure, so true means that this call
  // made it.
  EXPECT_FALSE(MakeFolder(board + "/web", error)) << "a folder already there";
  for (const char* name : {"/apex.ans", "/web"}) {
    struct stat st;
    ASSERT_EQ(::stat((board + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, testing::kNobodyUid) << name;
    EXPECT_EQ(st.st_gid, testing::kNobodyGid) << name;
  }
  // In root's own folder a new file stays root's.
  std::optional<ReplacedFile> own = Held(dir.File("tally.ans"), {}, error);
  WriteThrough(own, "new");
  ASSERT_TRUE(own->Replace(error));
  struct stat st;
  ASSERT_EQ(::stat(dir.File("tally.ans").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

}  // namespace
}  // namespace vexal
