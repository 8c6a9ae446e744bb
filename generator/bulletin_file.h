// A bulletin file open for writing. A regular file is created if missing (mode
// 0644 before the umask) but not truncated by the open, then locked
// exclusively without waiting, and only once the lock is held is it emptied:
// a bulletin that another program holds locked (such as a second run of vexal
// writing it) keeps its content, and this run fails instead. Writes are buffered; the first failed write is remembered and every
// later write is dropped, so the failure shows when the file is flushed or
// closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/unique_fd.h"
#include "generator/text_out.h"

namespace vexal {

/// Opens `path` as a bulletin: a regular file is created if need be, locked
/// exclusively and only then emptied; a device is opened as it is. Returns an
/// invalid descriptor when the path cannot be opened for writing, names a
/// directory, or is a regular file that another holder has locked or that
/// cannot be emptied.
UniqueFd OpenBulletin(const std::string& path);

class BulletinFile : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  explicit BulletinFile(UniqueFd fd);

  void Put(std::string_view bytes) override;

  /// Writes out what is buffered. Returns false when any write so far failed.
  bool Flush();

  /// Flushes and closes the file. Returns false when any write or the close
  /// failed.
  bool Close();

 private:
  UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace vexal
