// The bulletin files of a run. A run first holds every bulletin, touching
// none: it refuses a path that names one of the board's other files or an
// earlier bulletin, a symbolic link that another user owns, a FIFO, socket or
// block device; it locks an existing file exclusively without waiting, and
// creates an empty temporary file for the new text beside it (locked too, so
// that a later run knows it for one in use). Only once it holds them all does
// it write, each bulletin to its temporary file, which is then renamed over
// the bulletin's path: callers see the old bulletin or the whole new one,
// whenever the run stops. The new file keeps the old one's permission bits,
// and its owner and group where the run may set them; a hard link to the old
// file keeps the old text. A character device (a null device) is written in
// place, neither locked nor replaced. Temporary files that a killed run left
// are removed by the next run that holds the same bulletin.
//
// Writes are buffered; the first failed write is remembered and every later
// write is dropped, so the failure shows when the file is flushed or closed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/file_error.h"
#include "common/unique_fd.h"
#include "generator/text_out.h"

namespace vexal {

/// Where a file lies, to tell whether two names are one file: its device and
/// inode when it exists, else the path it would be created at, its folder
/// resolved.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;

  /// The identity of the open regular file `fd`; none (exists false, no
  /// path), which no bulletin has, when it cannot be found or `fd` is a
  /// device: a null device may be the log and the bulletins at once.
  static FileIdentity OfOpenFile(int fd);

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// A file that a bulletin must not be, and the reason given when it is ("the
/// BBBS user file, not a bulletin").
struct ForbiddenFile {
  FileIdentity identity;
  std::string reason;
};

/// A bulletin held for writing, its old content still in place.
class HeldBulletin {
 public:
  /// Holds `path` as a bulletin. The result is false, and `error` set, when
  /// the path is one of `forbidden` (its reason), a symbolic link owned by
  /// another user than the run's or root, a directory, a FIFO, socket or
  /// block device, a file that cannot be opened for writing or that another
  /// holder has locked, or when no temporary file can be made beside it.
  static HeldBulletin Open(const std::string& path, std::span<const ForbiddenFile> forbidden,
                           FileError& error);

  HeldBulletin(HeldBulletin&&) = default;
  HeldBulletin& operator=(HeldBulletin&&) = delete;
  /// Removes the temporary file unless it has replaced the bulletin.
  ~HeldBulletin() { Discard(); }

  explicit operator bool() const { return fd_.valid(); }

  /// The file that the bulletin's path names (the target of a link).
  const FileIdentity& identity() const { return identity_; }
  /// True for a character device, written in place.
  bool is_device() const { return device_; }

  /// A descriptor to write the new bulletin through: the temporary file's, or
  /// the device's. Returns an invalid descriptor and sets `error` when none
  /// can be made.
  UniqueFd Writer(FileError& error) const;

  /// Puts the written temporary file in the bulletin's place (nothing to do
  /// for a device). Returns false and sets `error` when its data cannot be
  /// synced or the rename fails; the old bulletin then stays.
  bool Replace(FileError& error);

 private:
  HeldBulletin() = default;
  /// Closes the files, removing the temporary file unless it was renamed.
  void Discard();

  UniqueFd old_;  // the old bulletin, locked; none when there is none
  UniqueFd fd_;   // the temporary file (or the device)
  std::string target_;
  std::string temp_path_;
  FileIdentity identity_;
  bool device_ = false;
};

/// Writes the whole new text of the bulletin `held` with `write` and puts it
/// in the old one's place. Returns false, with `error` set, when it cannot be
/// written or replaced; the old bulletin then stays.
bool WriteWhole(HeldBulletin& held, const std::function<void(TextOut&)>& write, FileError& error);

/// What a run would find at a bulletin's path, seen without writing.
struct BulletinCheck {
  FileIdentity identity;
  bool device = false;  // a character device, written in place
  bool exists = false;  // false: the run would create the bulletin
};

/// Checks `path` as HeldBulletin::Open does, without writing anything: the
/// same refusals, an existing file opened and locked as a run would and let
/// go, and the folder that the temporary file would be made in checked for
/// writing. Returns false and sets `error` when a run would refuse the path
/// or fail to hold it; otherwise fills `check`.
bool CheckBulletin(const std::string& path, std::span<const ForbiddenFile> forbidden,
                   BulletinCheck& check, FileError& error);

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
  /// Remembers `error`, the first failure.
  void Fail(const FileError& error);

  UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  FileError error_;
};

}  // namespace vexal
