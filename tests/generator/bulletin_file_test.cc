/*
 * Checks the life of a bulletin on disk. Open locks the target and refuses unsuitable paths, a
 * BulletinFile made by Writer takes the new text, and Replace puts that text under the bulletin's
 * name; until then readers see the old one. A held bulletin that goes out of scope without Replace
 * must leave the folder as it was. The last two tests use BulletinFile directly, for its
 * buffering, line ends and remembered write errors.
 */
#include "generator/bulletin_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::FileNamesIn;
using testing::ReadFile;
using testing::WriteFile;

/// Opens `path` for writing, created if missing: a plain file or a device
/// for the writer alone.
UniqueFd OpenForWriting(const std::string& path) {
  // Without O_TRUNC, an existing file keeps its content until it is written over.
  return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

/// Writes `text` through the writer of `held` and closes it.
void WriteThrough(const HeldBulletin& held, std::string_view text) {
  // Close is what pushes the buffered text out, so its result is the one that counts. The text
  // still waits for Replace before it shows under the bulletin's path.
  FileError error;
  BulletinFile file(held.Writer(error));
  file.Put(text);
  EXPECT_TRUE(file.Close());
}

TEST(BulletinFile, ReplacedWholeKeepingItsModeButNotAHardLink) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  ::chmod(path.c_str(), 0640);
  // The second name stays tied to the old inode. If the text were written into the old file,
  // "linked" would show it too; a new file moved over the path leaves "linked" with the old text.
  ASSERT_EQ(::link(path.c_str(), dir.File("linked").c_str()), 0);
  FileError error;
  HeldBulletin held = HeldBulletin::Open(path, {}, error);
  ASSERT_TRUE(held) << error.Reason();
  {
    // Another writer cannot take it meanwhile.
    UniqueFd other(::open(path.c_str(), O_RDONLY));
    // flock locks belong to an open file description, so a second open in the same process
    // conflicts just as another process would. LOCK_NB makes it fail at once instead of hanging
    // the test.
    EXPECT_NE(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
  }
  WriteThrough(held, "new bulletin");
  EXPECT_EQ(ReadFile(path), "old bulletin") << "changed before the replace";
  ASSERT_TRUE(held.Replace(error)) << error.Reason();
  EXPECT_EQ(ReadFile(path), "new bulletin");
  EXPECT_EQ(ReadFile(dir.File("linked")), "old bulletin");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions. 0640 differs from the 0644 a new
  // file gets under umask 022, so a mode that was not carried over would show.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The exact list also proves that no temporary file stays behind after a successful replace.
  EXPECT_EQ(FileNamesIn(dir.path()), (std::vector<std::string>{"apex.ans", "linked"}));
}

TEST(BulletinFile, ARootRunKeepsTheOldFilesOwnerAndGroup) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "giving a file to another user needs root";
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  // A file made by root belongs to root, so finding this owner after the replace means it was
  // copied from the old file.
  ASSERT_EQ(::chown(path.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  ::chmod(path.c_str(), 0604);
  FileError error;
  HeldBulletin held = HeldBulletin::Open(path, {}, error);
  ASSERT_TRUE(held) << error.Reason();
  WriteThrough(held, "new bulletin");
  ASSERT_TRUE(held.Replace(error));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testing::kNobodyUid);
  EXPECT_EQ(st.st_gid, testing::kNobodyGid);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(BulletinFile, LockOfAnotherHolderKeepsTheOldText) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  UniqueFd holder(::open(path.c_str(), O_RDONLY));
  // A shared lock is enough to block the bulletin, because the exclusive lock a writer needs
  // conflicts with it.
  ASSERT_EQ(::flock(holder.get(), LOCK_SH), 0);
  FileError error;
  EXPECT_FALSE(HeldBulletin::Open(path, {}, error));
  EXPECT_EQ(error.Reason(), "locked by another process");
  EXPECT_EQ(ReadFile(path), "old bulletin");
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"apex.ans"});
}

TEST(BulletinFile, NothingIsLeftOfABulletinThatWasNotReplaced) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  FileError error;
  {
    HeldBulletin held = HeldBulletin::Open(path, {}, error);
    ASSERT_TRUE(held);
    // The move hands over the lock and the unfinished file. At the closing brace both objects are
    // destroyed, and the moved-from one must not disturb what the other still owns.
    HeldBulletin moved = std::move(held);  // as a run's table holds it
    WriteThrough(moved, "half");
  }
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{}) << "a failed run left a file";
  WriteFile(path, "old bulletin");
  {
    HeldBulletin held = HeldBulletin::Open(path, {}, error);
    WriteThrough(held, "half");
  }
  EXPECT_EQ(ReadFile(path), "old bulletin");
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"apex.ans"});
  {
    // A new file is made for everyone to read.
    const mode_t old_umask = ::umask(022);
    // The umask belongs to the whole process, so it is put back as soon as Open returns. With 022
    // set, a file open to all for reading and writing, 0666, comes out as 0644.
    HeldBulletin held = HeldBulletin::Open(dir.File("new.ans"), {}, error);
    ::umask(old_umask);
    WriteThrough(held, "new");
    ASSERT_TRUE(held.Replace(error));
    struct stat st;
    ASSERT_EQ(::stat(dir.File("new.ans").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

TEST(BulletinFile, TemporaryFilesOfKilledRunsAreRemovedButNotThoseInUse) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  WriteFile(path, "old bulletin");
  WriteFile(dir.File(".apex.ans.vexal-1"), "left by a killed run");
  WriteFile(dir.File(".apex.ans.vexal-2"), "being written");
  WriteFile(dir.File(".dregs.ans.vexal-3"), "another bulletin's");
  UniqueFd in_use(::open(dir.File(".apex.ans.vexal-2").c_str(), O_RDONLY));
  // The lock, not the name or age, marks a temporary file as in use: number 1 has none and goes,
  // number 2 is locked and stays.
  ASSERT_EQ(::flock(in_use.get(), LOCK_EX), 0);
  FileError error;
  HeldBulletin held = HeldBulletin::Open(path, {}, error);
  ASSERT_TRUE(held);
  // The names are read while the bulletin is still held, so the cleaning has to happen in Open.
  // Single names are counted because the held bulletin may have a temporary file of its own in the
  // folder.
  const std::vector<std::string> names = FileNamesIn(dir.path());
  EXPECT_EQ(std::count(names.begin(), names.end(), ".apex.ans.vexal-1"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".apex.ans.vexal-2"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".dregs.ans.vexal-3"), 1);
}

TEST(BulletinFile, PathsThatCannotBeBulletinsSayWhy) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  WriteFile(dir.File("users.dat"), "records");
  UniqueFd users(::open(dir.File("users.dat").c_str(), O_RDONLY));
  // The two entries cover both ways to recognise a file: an existing one by the identity of its
  // open descriptor, which also catches a link to it, and one not yet made by its resolved path.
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
  // The order of the cases matters for the last one: "sub" does not exist yet, so
  // "sub/../apex.ans" cannot be resolved and gets the system's reason.
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.path + '"');
    FileError error;
    EXPECT_FALSE(HeldBulletin::Open(c.path, forbidden, error));
    EXPECT_EQ(error.Reason(), c.reason);
  }
  // With "sub" in place the same path resolves to apex.ans in the test folder, and the refusal
  // changes from a missing folder to the forbidden bulletin.
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  FileError error;
  EXPECT_FALSE(HeldBulletin::Open(dir.File("sub/../apex.ans"), forbidden, error));
  EXPECT_EQ(error.Reason(), "also the APEX bulletin");
  // No refused path may create anything: apex.ans is still absent, and no temporary file was left.
  EXPECT_EQ(FileNamesIn(dir.path()),
            (std::vector<std::string>{"fifo", "link", "sub", "users.dat"}));
}

TEST(BulletinFile, ANullDeviceMayBeTheLogAndEveryBulletinAtOnce) {
  UniqueFd log(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(log);
  // The log's identity is the null device itself, so an ordinary file with this entry would be
  // refused as a bulletin.
  std::vector<ForbiddenFile> forbidden = {
      {FileIdentity::OfOpenFile(log.get()), "the run log, not a bulletin"}};
  FileError error;
  HeldBulletin apex = HeldBulletin::Open("/dev/null", forbidden, error);
  ASSERT_TRUE(apex) << error.Reason();
  EXPECT_TRUE(apex.is_device());
  WriteThrough(apex, "written in place");
  // The text already went to the device, so Replace has to succeed while leaving the device node
  // where it is.
  EXPECT_TRUE(apex.Replace(error));
  // The first bulletin is still held here, so holding the device must not shut out a second one.
  EXPECT_TRUE(HeldBulletin::Open("/dev/null", forbidden, error)) << error.Reason();
}

TEST(BulletinFile, ALinkIsFollowedOnlyWhenTheRunsUserOrRootOwnsIt) {
  testing::TempDir dir;
  WriteFile(dir.File("target.ans"), "old bulletin");
  ASSERT_EQ(::symlink("target.ans", dir.File("apex.ans").c_str()), 0);
  FileError error;
  {
    HeldBulletin held = HeldBulletin::Open(dir.File("apex.ans"), {}, error);
    ASSERT_TRUE(held) << error.Reason();
    WriteThrough(held, "new bulletin");
    ASSERT_TRUE(held.Replace(error));
  }
  EXPECT_EQ(ReadFile(dir.File("target.ans")), "new bulletin");
  struct stat st;
  // lstat looks at the link itself, where stat would report the target and hide a link that was
  // overwritten by a plain file.
  ASSERT_EQ(::lstat(dir.File("apex.ans").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  {
    // A link to a file not there yet makes that file.
    ASSERT_EQ(::symlink("made.ans", dir.File("dregs.ans").c_str()), 0);
    // The link dangles at this point, so the name to create comes from the link's text,
    // "made.ans", and not from "dregs.ans".
    HeldBulletin held = HeldBulletin::Open(dir.File("dregs.ans"), {}, error);
    ASSERT_TRUE(held) << error.Reason();
    WriteThrough(held, "made");
    ASSERT_TRUE(held.Replace(error));
    EXPECT_EQ(ReadFile(dir.File("dregs.ans")), "made");
    ASSERT_EQ(::lstat(dir.File("dregs.ans").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "giving a link to another user needs root";
  // Root's run follows its own links and root's, never another account's.
  ASSERT_EQ(::lchown(dir.File("apex.ans").c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  // lchown changed the link and left target.ans with root, so the refusal depends on the link's
  // owner alone.
  EXPECT_FALSE(HeldBulletin::Open(dir.File("apex.ans"), {}, error));
  EXPECT_EQ(error.Reason(), "a symbolic link owned by another user");
  EXPECT_EQ(ReadFile(dir.File("target.ans")), "new bulletin");
}

TEST(BulletinFile, TextGoesOutWithCrLfOnClose) {
  testing::TempDir dir;
  const std::string path = dir.File("tally.ans");
  BulletinFile file(OpenForWriting(path));
  TextOut out(file);
  out.Write("a\nb\n\n");
  out.Printf("%s=%d\n", "n", 5);
  // Three short lines fit the buffer, so nothing reaches the disk before Close.
  EXPECT_EQ(testing::ReadFile(path), "") << "written before the flush";
  EXPECT_TRUE(file.Close());
  // Each "\n" becomes a CRLF pair, the one of the empty line and the one from Printf included.
  EXPECT_EQ(testing::ReadFile(path), "a" CRLF "b" CRLF CRLF "n=5" CRLF);
}

TEST(BulletinFile, FailedWriteIsRememberedUntilClose) {
  testing::TempDir dir;
  const std::string full = testing::kFullDevice;
  if (::access(full.c_str(), W_OK) != 0) GTEST_SKIP() << "no writable full device";
  {
    // More than one buffer's worth: the failing write happens inside Put, and
    // the failure still shows on Flush and Close.
    UniqueFd fd = OpenForWriting(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    // The ten extra bytes force a write while the text is still being put in. That call returns no
    // result, so the failure has to be kept for Flush and Close to report.
    out.Write(std::string(BulletinFile::kBufferSize + 10, 'x'));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.error().Reason(), "No space left on device");
  }
  {
    // A short text fails only when it is written out at the close.
    UniqueFd fd = OpenForWriting(full);
    ASSERT_TRUE(fd.valid());
    BulletinFile file(std::move(fd));
    TextOut out(file);
    out.Write("x\n");
    // "x\n" stays in the buffer, so Close is the first call that can meet the full device.
    EXPECT_FALSE(file.Close());
  }
}

}  // namespace
}  // namespace vexal
