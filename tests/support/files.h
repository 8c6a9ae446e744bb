// Test support: a temporary directory of its own for each test, and whole-file
// reads and writes. WriteFile, AppendFile and MakeDirectory report a failure
// to GoogleTest (files_gtest.cc, in vexal_test_support only); everything else
// here also serves the fuzz targets and bench tools, which do without
// GoogleTest.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexal::testing {

/// A device on which every write fails with ENOSPC.
inline constexpr char kFullDevice[] = "/dev/full";

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes away (also where a test took away
/// write or search permission). Its mode is 0755, so that a child process run
/// as another user can reach it. Tests that run in parallel never share one.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// `name` within the directory.
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

/// The whole content of a regular file, or nullopt when there is none to read.
std::optional<std::string> ReadFile(const std::string& path);
/// The names in the directory `dir`, sorted; none when it cannot be read.
std::vector<std::string> FileNamesIn(const std::string& dir);
/// True when something exists at `path`.
bool FileExists(const std::string& path);
/// Creates or replaces `path` with `bytes`, then gives it `mode`. Returns
/// false when the bytes could not be written.
[[nodiscard]] bool TryWriteFile(const std::string& path, std::string_view bytes,
                                mode_t mode = 0644);
/// TryWriteFile; a failure fails the test.
void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
/// Appends `bytes` to an existing file; a failure fails the test.
void AppendFile(const std::string& path, std::string_view bytes);
/// Makes the directory `path` with exactly `mode` (the umask aside); a failure
/// fails the test.
void MakeDirectory(const std::string& path, mode_t mode);

}  // namespace vexal::testing
