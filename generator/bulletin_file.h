// The bulletin files of a run. A run first opens and locks every bulletin,
// creating a regular file that is missing (mode 0644 before the umask) but
// emptying none, and empties them only once it holds them all: a bulletin that
// another program holds locked (such as a second run of vexal writing it), or
// any other bulletin that cannot be opened, makes the run fail with every
// bulletin as it was, a file that the run created removed again. Writes are
// buffered; the first failed write is remembered and every later write is
// dropped, so the failure shows when the file is flushed or closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/unique_fd.h"
#include "common/file_open.h"
#include "generator/text_out.h"

namespace vexal {

/// A bulletin opened for writing and locked, its old content still in place.
class HeldBulletin {
 public:
  /// Opens `path` as a bulletin: a regular file is opened, or created if it is
  /// missing, and locked exclusively without waiting; a device is opened as it
  /// is and not locked. The result is false, and `error` set, when the path
  /// cannot be opened for writing, names a directory or a FIFO, or is a regular
  /// file that another holder has locked.
  static HeldBulletin Open(const std::string& path, FileError& error);

  HeldBulletin(HeldBulletin&&) = default;
  HeldBulletin& operator=(HeldBulletin&&) = delete;
  /// Removes the file again if this open created it and it was never emptied
  /// for writing, so that a run that failed leaves no new file behind.
  ~HeldBulletin() { Discard(); }

  explicit operator bool() const { return fd_.valid(); }

  /// Empties a regular file (a device is left as it is) and hands its
  /// descriptor over for writing; the object holds nothing afterwards. Returns
  /// an invalid descriptor and sets `error` when the file cannot be emptied.
  UniqueFd Empty(FileError& error);

 private:
  HeldBulletin() = default;
  /// Closes the file, removing it first when this open created it.
  void Discard();

  UniqueFd fd_;
  std::string path_;
  bool created_ = false;
};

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

  /// Why the first failed write or the close failed; meaningful once Flush or
  /// Close has returned false.
  const FileError& error() const { return error_; }

 private:
  /// Remembers the failure that errno holds now.
  void Fail();

  UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  FileError error_;
};

}  // namespace vexal
