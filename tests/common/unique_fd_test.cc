/*
 * Checks the descriptor helpers against real kernel files: ReadToEnd has to return a file's whole
 * contents or the error that stopped it, and WriteFull and WriteFullAt have to carry a failure in
 * their result. A skipped test means that the machine lacks the file it depends on.
 */
#include "common/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vexal {
namespace {

TEST(UniqueFd, ReadToEndGivesEveryByteOrTheReadsError) {
  UniqueFd file(::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!file) GTEST_SKIP() << "no unnamed temporary files in /tmp";
  std::string bytes(200000, 'x');  // more than one read's buffer
  bytes[199999] = 'y';
  ASSERT_TRUE(WriteFull(file.get(), bytes));
  // The write left the offset after the last byte, so without the rewind the read would start at
  // the end of the file and return nothing.
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  const WholeRead read = ReadToEnd(file.get());
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.bytes, bytes);

  UniqueFd folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder);
  const WholeRead refused = ReadToEnd(folder.get());
  ASSERT_TRUE(refused.error);
  EXPECT_TRUE(refused.error->IsErrno(EISDIR));
}

TEST(UniqueFd, WritesReturnTheirErrorWhateverErrnoSaysAfterwards) {
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (!full) GTEST_SKIP() << "no /dev/full on this machine";
  const WriteResult written = WriteFull(full.get(), std::string_view("bulletin"));
  errno = 0;  // the reason travels with the result, not in errno
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error->IsErrno(ENOSPC));

  const unsigned char image[4] = {1, 2, 3, 4};
  const WriteResult at = WriteFullAt(full.get(), image, 0);
  ASSERT_FALSE(at);
  EXPECT_TRUE(at.error->IsErrno(ENOSPC));

  UniqueFd read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(read_only);
  const WriteResult refused = WriteFull(read_only.get(), std::string_view("x"));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error->IsErrno(EBADF));
  // An empty text succeeds even on a descriptor that refused one byte just above.
  EXPECT_TRUE(WriteFull(read_only.get(), std::string_view()));  // nothing to write
}

}  // namespace
}  // namespace vexal
