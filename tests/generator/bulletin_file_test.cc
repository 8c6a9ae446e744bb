#include "generator/bulletin_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"

namespace vexal {
namespace {

/// Opens `path` for writing, created if missing: a plain file or a device
/// for the writer alone.
UniqueFd OpenForWriting(const std::string& path) {
  // Without O_TRUNC, an existing file keeps its content until it is written over.
  return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

TEST(BulletinFile, WrittenWholeThroughTheFileLayer) {
  testing::TempDir dir;
  const std::string path = dir.File("apex.ans");
  testing::WriteFile(path, "old bulletin");
  FileError error;
  LocatedFile located;
  ASSERT_TRUE(LocateFile(path, {}, located, error)) << error.Reason();
  ReplacedFile held = ReplacedFile::Hold(located, Durability::kFlushedToDisk, error);
  ASSERT_TRUE(held) << error.Reason();
  ASSERT_TRUE(WriteWhole(
      held, [](TextOut& out) { out.Write("new\n"); }, error))
      << error.Reason();
  EXPECT_EQ(testing::ReadFile(path), "new" CRLF);
  EXPECT_EQ(testing::FileNamesIn(dir.path()), std::vector<std::string>{"apex.ans"});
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
