// A full disk: a bulletin whose writes fail, and an editor save that finds no
// space left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/faults/fault_env.h"
#include "tests/faults/tmpfs_mount.h"
#include "tests/support/process.h"

namespace vexal::faults {
namespace {

/// A device that refuses every write with "no space left". Bulletins on a
/// device are not locked, so parallel tests may share it.
using testing::kFullDevice;

struct FullBulletinCase {
  const char* name;
  PathField Confrec::*field;
  const char* created_before;  // the last "has been created" line before the failure, or ""
  const char* not_created;     // the line that must not appear
};

const FullBulletinCase kFullBulletinCases[] = {
    {"APEX", &Confrec::toplistfile, "", "* APEX bulletin has been created"},
    {"DREGS", &Confrec::bottomlistfile, "* APEX bulletin has been created",
     "* DREGS bulletin has been created"},
    {"TALLY", &Confrec::statsfile, "* DREGS bulletin has been created",
     "* TALLY bulletin has been created"},
};

TEST(DiskFull, BulletinWriteFailureEndsTheRunWith99) {
  for (const FullBulletinCase& c : kFullBulletinCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    const std::string full = kFullDevice;
    SetFieldText(board.config.*c.field, full);
    board.WriteConfig();
    const User users[] = {{.username = "Ann", .calls = 5}, {.username = "Bob", .calls = 3}};
    board.WriteUsers(users);

    RunResult r = RunProgram({board.program, board.config_path});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, "Can't write file " + full + "!\n");
    std::string log = ReadFile(board.log_path).value_or("");
    EXPECT_EQ(LastLine(log), "* ERROR: Can't write file " + full + "!");
    EXPECT_EQ(log.find(c.not_created), std::string::npos) << log;
    EXPECT_EQ(log.find("SUCCESSFULL"), std::string::npos) << log;
    if (*c.created_before) {
      EXPECT_NE(log.find(c.created_before), std::string::npos) << log;
    }
  }
}

/// The editor's input for the whole walk-through of a new file, then S.
std::string FullPassThenSave() {
  std::string input = "5\n1\n-1\n1\n1\n1\n-1\nusers.dat\napex.ans\ndregs.ans\ntally.ans\n";
  for (int slot = 0; slot < 11; ++slot) input += "1\n";
  return input + "S";
}

enum class OldFile { kNone, kUnallocated, kWritten };

struct FullSaveCase {
  const char* name;
  OldFile old_file;
  const char* input;  // nullptr: the whole walk-through and S
  int exit_code;
  bool saved;  // the file holds the new record; otherwise it holds the old bytes
};

const FullSaveCase kFullSaveCases[] = {
    // A new file has no data block yet: the save needs space and is refused.
    {"new file", OldFile::kNone, nullptr, 99, false},
    // 691 bytes made by other means (truncate -s 691) have no data block either.
    {"unallocated old file", OldFile::kUnallocated, "A7\nS", 99, false},
    // A record already on disk is overwritten in place and needs no new space.
    {"written old file", OldFile::kWritten, "A7\nS", 0, true},
};

TEST(DiskFull, EditorSaveOnFullFilesystemKeepsTheOldFile) {
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  for (const FullSaveCase& c : kFullSaveCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string mount_point = dir.File("fs");
    ASSERT_EQ(::mkdir(mount_point.c_str(), 0755), 0);
    TmpfsMount mount(mount_point, 64 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.error();

    const std::string path = mount_point + "/board.cfg";
    Board board(dir);
    std::string old_bytes;
    if (c.old_file == OldFile::kUnallocated) {
      old_bytes.assign(kConfrecSize, '\0');
      WriteFile(path, "");
      ASSERT_EQ(::truncate(path.c_str(), kConfrecSize), 0);
    } else if (c.old_file == OldFile::kWritten) {
      old_bytes = board.ConfigImage();
      WriteFile(path, old_bytes);
    }
    ASSERT_TRUE(FillFilesystem(mount_point + "/filler"));

    RunResult r =
        RunProgram({VEXALCFG_PROGRAM, path}, {.input = c.input ? c.input : FullPassThenSave()});
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::optional<std::string> now = ReadFile(path);
    ASSERT_TRUE(now.has_value()) << "the configuration file is gone";
    if (c.saved) {
      board.config.userstoshow = 7;
      EXPECT_EQ(*now, board.ConfigImage());
    } else {
      EXPECT_TRUE(r.output.ends_with("Can't write file " + path + "!\n\x1b[0m")) << r.output;
      EXPECT_EQ(*now, old_bytes);
    }
  }
}

}  // namespace
}  // namespace vexal::faults
