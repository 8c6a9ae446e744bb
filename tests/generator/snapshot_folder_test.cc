/*
 * Tests the folder of snapshots against a real temporary directory. Open yields a folder object
 * only for an existing directory; that object then lists, reads, writes and removes snapshots by
 * date, with the file name derived from the date. Two kinds of bad outcome are kept apart
 * throughout: the system refusing an operation, which carries a reason, and a file that can be
 * opened but is no whole snapshot, which counts as damaged. Writes must replace the file under its
 * final name and leave no temporary file, whether they succeed or fail.
 */
#include "generator/periods/snapshot_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "generator/periods/snapshot.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace vexal {
namespace {

using namespace std::chrono_literals;

TEST(SnapshotFolder, OpensAFolderAndRefusesWhatIsNone) {
  testing::TempDir dir;
  FileError error;
  EXPECT_TRUE(SnapshotFolder::Open(dir.path(), error)) << "an existing folder";
  // Opening must not create the folder as a side effect; the check that nothing was made follows
  // below.
  EXPECT_FALSE(SnapshotFolder::Open(dir.File("snapshots"), error)) << "a missing one";
  EXPECT_EQ(error.Reason(), "No such file or directory");
  EXPECT_FALSE(testing::FileExists(dir.File("snapshots"))) << "made";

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
  // The names are written out of date order, so the sorted result cannot come from the order of
  // creation. 30 February has the right shape but is no real date, and the .tmp name is an
  // unfinished write; both are passed over.
  for (const char* name : {"2027-03-10.snapshot", "2026-12-31.snapshot", "2027-02-30.snapshot",
                           "2027-03-09.snapshot.77.tmp", "notes.txt", "2027-01-15.snapshot"}) {
    testing::WriteFile(dir.File(name), "x");
  }
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  const std::optional<SnapshotListing> listing = folder->List(error);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->dates,
            (std::vector<CalendarDate>{CalendarDate{2026y / 12 / 31}, CalendarDate{2027y / 1 / 15},
                                       CalendarDate{2027y / 3 / 10}}));
}

TEST(SnapshotFolder, PathIsTheFolderAsGivenWithOneSlash) {
  testing::TempDir dir;
  FileError error;
  const std::optional<SnapshotFolder> plain = SnapshotFolder::Open(dir.path(), error);
  // A slash already at the end of the given path must not be doubled in the paths built from it.
  const std::optional<SnapshotFolder> slashed = SnapshotFolder::Open(dir.path() + "/", error);
  ASSERT_TRUE(plain && slashed);
  EXPECT_EQ(plain->PathOf(CalendarDate{2027y / 3 / 5}), dir.path() + "/2027-03-05.snapshot");
  EXPECT_EQ(slashed->PathOf(CalendarDate{2027y / 3 / 5}), dir.path() + "/2027-03-05.snapshot");
}

/// The bytes of the snapshot of `date` as `folder` reads it, "<damaged>", or
/// "<REASON>" when the system refused it.
std::string ReadBack(const SnapshotFolder& folder, const CalendarDate& date) {
  SnapshotRead read = folder.Read(date, kOlderUsernameWidth);
  // A refusal is looked at first, since a refused read has no snapshot either and would otherwise
  // pass for damage.
  if (read.refused) return "<" + read.refused->Reason() + ">";
  if (!read.snapshot) return "<damaged>";
  return std::string(read.snapshot->file_bytes());
}

/// The file of a snapshot with `entries` entries named "Ann".
std::string SnapshotBytes(std::size_t entries) {
  Snapshot snapshot;
  // Equal names stay separate entries. Each takes 1 + 3 + 24 = 28 bytes after the 8 of the header,
  // so one entry makes 36 bytes and 20000 make 560008.
  for (std::size_t i = 0; i < entries; ++i) snapshot.Add("Ann", {.calls = 1});
  return std::string(snapshot.file_bytes());
}

TEST(SnapshotFolder, WritesReadsReplacesAndRemovesLeavingNothingElse) {
  testing::TempDir dir;
  FileError error;
  testing::WriteFile(dir.File("notes.txt"), "mine");
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  const CalendarDate date = CalendarDate{2027y / 3 / 5};

  // A missing file is a refusal with the system's reason, not a damaged snapshot.
  EXPECT_EQ(ReadBack(*folder, date), "<No such file or directory>");
  ASSERT_TRUE(folder->Write(date, SnapshotBytes(1), error));
  EXPECT_EQ(ReadBack(*folder, date), SnapshotBytes(1));
  // Writing the same date again replaces the file: 64 bytes for two entries in place of 36 for
  // one.
  ASSERT_TRUE(folder->Write(date, SnapshotBytes(2), error));
  EXPECT_EQ(testing::ReadFile(dir.File("2027-03-05.snapshot")), SnapshotBytes(2));
  EXPECT_EQ(testing::FileNamesIn(dir.path()),
            (std::vector<std::string>{"2027-03-05.snapshot", "notes.txt"}));

  EXPECT_TRUE(folder->Remove(date));
  // The first call took the file away, so the second has nothing to remove and says so.
  EXPECT_FALSE(folder->Remove(date));
  EXPECT_EQ(testing::FileNamesIn(dir.path()), std::vector<std::string>{"notes.txt"});
}

TEST(SnapshotFolder, ReadsWholeSnapshotsAndCallsTheRestDamaged) {
  testing::TempDir dir;
  FileError error;
  const std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
  ASSERT_TRUE(folder);
  const CalendarDate date = CalendarDate{2027y / 3 / 5};
  const std::string path = dir.File("2027-03-05.snapshot");
  const std::string large = SnapshotBytes(20000);
  // Each entry here has a name of 3 bytes; the count allows names of up to
  // 155 bytes, so one byte more than the largest such file is too large.
  const std::uint64_t largest = 8 + 1 * (1 + 155 + 24);
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t size;  // the file's size, its end sparse; 0 for the bytes' size
    bool reads;
  } cases[] = {
      {"a large one", large, 0, true},
      {"an empty file", "", 0, false},
      {"a short header", "VXS1\x01", 0, false},
      {"another magic", "VXS2" + SnapshotBytes(1).substr(4), 0, false},
      {"the largest that its count allows", SnapshotBytes(1), largest, false},
      {"larger than its count allows", SnapshotBytes(1), largest + 1, false},
      {"a sparse file of 64 GiB", SnapshotBytes(1), std::uint64_t{64} << 30, false},
  };
  for (const auto& c : cases) {
    testing::WriteFile(path, c.bytes);
    // truncate lengthens the file with zero bytes that take up no disk space. At 188 bytes the
    // size is still within what one entry allows, but the zeros after that entry make it damaged.
    // The 64 GiB case must be settled by size, as loading it would exhaust memory.
    if (c.size != 0) {
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0) << c.what;
    }
    EXPECT_EQ(ReadBack(*folder, date), c.reads ? c.bytes : "<damaged>") << c.what;
  }
  ::unlink(path.c_str());
  // The path is free again after the unlink, without which mkdir would fail. A directory there
  // must count as damaged, not as refused.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(ReadBack(*folder, date), "<damaged>") << "a folder is not read as one";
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
  // The exact reason is left open, since the system's wording for this failure may differ; it only
  // must not be empty.
  EXPECT_NE(error.Reason(), "");
  // Only names directly in the folder are compared, so the directory in the way appears but the
  // file inside it does not.
  EXPECT_EQ(testing::FileNamesIn(dir.path()), std::vector<std::string>{"2027-03-05.snapshot"});
}

}  // namespace
}  // namespace vexal
