// The file helpers that report their failures to GoogleTest.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/files.h"

namespace vexal::testing {

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  // Does not end the test, which goes on without the file.
  if (!TryWriteFile(path, bytes, mode)) ADD_FAILURE() << "cannot write " << path;
}

void AppendFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot append to " << path;
}

void MakeDirectory(const std::string& path, mode_t mode) {
  // On failure this leaves only the helper; the calling test goes on. The chmod is needed because
  // mkdir applies the umask: 0777 under 022 would give 0755.
  ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
  ::chmod(path.c_str(), mode);
}

}  // namespace vexal::testing
