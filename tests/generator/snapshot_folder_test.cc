#include "generator/snapshot_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace vexal {
namespace {

using namespace std::chrono_literals;

TEST(SnapshotFolder, MakesOneMissingLevelAndRefusesWhatIsNoFolder) {
  testing::TempDir dir;
  FileError error;
  const std::string made = dir.File("snapshots");
  ASSERT_TRUE(SnapshotFolder::Open(made, error));
  struct stat st;
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(SnapshotFolder::Open(made, error)) << "an existing folder";

  testing::WriteFile(dir.File("plain"), "x");
  EXPECT_FALSE(SnapshotFolder::Open(dir.File("plain"), error)) << "a file";
  EXPECT_EQ(error.Reason(), "Not a directory");
  EXPECT_FALSE(SnapshotFolder::Open(dir.File("gone/snapshots"), error)) << "two levels";
  EXPECT_EQ(error.Reason(), "No such file or directory");
  EXPECT_FALSE(testing::FileExists(dir.File("gone")));
}

TEST(SnapshotFolder, ListsOnlySnapshotsByDate) {
  testing::TempDir dir;
  FileError error;
  for (const char* name : {"2027-03-10.snapshot", "2026-12-31.snapshot", "2027-02-30.snapshot",
                           "2027-03-09.snapshot.77.tmp", "notes.txt", "2027-01-15.snapshot"}) {
    testing::WriteFile(dir.File(name), "x");
  }
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->List(),
            (std::vector<CalendarDate>{CalendarDate{2026y / 12 / 31}, CalendarDate{2027y / 1 / 15},
                                       CalendarDate{2027y / 3 / 10}}));
}

TEST(SnapshotFolder, PathIsTheFolderAsGivenWithOneSlash) {
  testing::TempDir dir;
  FileError error;
  const std::optional<SnapshotFolder> plain = SnapshotFolder::Open(dir.path(), error);
  const std::optional<SnapshotFolder> slashed = SnapshotFolder::Open(dir.path() + "/", error);
  ASSERT_TRUE(plain && slashed);
  EXPECT_EQ(plain->PathOf(CalendarDate{2027y / 3 / 5}), dir.path() + "/2027-03-05.snapshot");
  EXPECT_EQ(slashed->PathOf(CalendarDate{2027y / 3 / 5}), dir.path() + "/2027-03-05.snapshot");
}

TEST(SnapshotFolder, WritesReadsReplacesAndRemovesLeavingNothingElse) {
  testing::TempDir dir;
  FileError error;
  testing::WriteFile(dir.File("notes.txt"), "mine");
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  const CalendarDate date = CalendarDate{2027y / 3 / 5};

  std::string bytes;
  EXPECT_FALSE(folder->Read(date, bytes));
  ASSERT_TRUE(folder->Write(date, "first", error));
  ASSERT_TRUE(folder->Read(date, bytes));
  EXPECT_EQ(bytes, "first");
  ASSERT_TRUE(folder->Write(date, "second", error));
  EXPECT_EQ(testing::ReadFile(dir.File("2027-03-05.snapshot")), "second");
  EXPECT_EQ(testing::FileNamesIn(dir.path()),
            (std::vector<std::string>{"2027-03-05.snapshot", "notes.txt"}));

  EXPECT_TRUE(folder->Remove(date));
  EXPECT_FALSE(folder->Remove(date));
  EXPECT_EQ(testing::FileNamesIn(dir.path()), std::vector<std::string>{"notes.txt"});
}

TEST(SnapshotFolder, OneBufferReadsLongerAndShorterSnapshotsWhole) {
  testing::TempDir dir;
  FileError error;
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  const std::string longer(200 * 1024, 'x');  // more than one growth step beyond a short one
  const CalendarDate first = CalendarDate{2027y / 3 / 5};
  const CalendarDate second = CalendarDate{2027y / 3 / 6};
  ASSERT_TRUE(folder->Write(first, "short", error));
  ASSERT_TRUE(folder->Write(second, longer, error));

  std::string buffer;
  ASSERT_TRUE(folder->Read(first, buffer));
  EXPECT_EQ(buffer, "short");
  ASSERT_TRUE(folder->Read(second, buffer));
  EXPECT_EQ(buffer, longer);
  ASSERT_TRUE(folder->Read(first, buffer));
  EXPECT_EQ(buffer, "short") << "nothing left of the longer one";
  testing::WriteFile(dir.File("2027-03-06.snapshot"), "");
  ASSERT_TRUE(folder->Read(second, buffer));
  EXPECT_EQ(buffer, "") << "an empty file";
}

TEST(SnapshotFolder, AWriteThatCannotBeRenamedLeavesNoTemporaryFile) {
  testing::TempDir dir;
  FileError error;
  // A folder with something in it, where the snapshot should go, cannot be
  // replaced by the file.
  ASSERT_EQ(::mkdir(dir.File("2027-03-05.snapshot").c_str(), 0755), 0);
  testing::WriteFile(dir.File("2027-03-05.snapshot/inside"), "x");
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);

  EXPECT_FALSE(folder->Write(CalendarDate{2027y / 3 / 5}, "bytes", error));
  EXPECT_NE(error.Reason(), "");
  EXPECT_EQ(testing::FileNamesIn(dir.path()), std::vector<std::string>{"2027-03-05.snapshot"});
  std::string bytes;
  EXPECT_FALSE(folder->Read(CalendarDate{2027y / 3 / 5}, bytes)) << "a folder is not read as one";
}

}  // namespace
}  // namespace vexal
