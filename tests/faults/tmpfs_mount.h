// A small tmpfs mounted on a directory for the lifetime of the object, so a
// test can fill a filesystem without touching the machine's disks. Mounting
// needs root; where it is refused, ok() is false and error() says why.
#pragma once

#include <cstddef>
#include <string>

namespace vexal::faults {

class TmpfsMount {
 public:
  TmpfsMount(std::string dir, std::size_t bytes);
  /// Unmounts (lazily, should a child still hold a file there).
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool ok() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string error_;
};

/// Writes zero bytes to a new file `path` until the filesystem refuses more.
/// Returns true when it did end with "no space left".
bool FillFilesystem(const std::string& path);

}  // namespace vexal::faults
