// The one way both programs' outputs are written: a file is written whole
// under a temporary name beside it and renamed over its path, so that nobody
// ever sees half of it. Whenever a writer stops, killed at any moment or
// failed, the file is as it was or complete and new.
//
// First the path is located, touching nothing: a path that names one of the
// files the caller forbids (by device and inode, or for a file not there yet
// by its path with the folder resolved), a symbolic link owned by another
// account than the user who runs the program or root, a directory, or a
// FIFO, socket or block device is refused. Then the file is held: an existing
// file is opened for writing and locked exclusively without waiting, and an
// empty temporary file, ".NAME.vexal-PID" in the same folder, is created and
// locked too, so that a later writer knows it for one in use. The new file
// keeps the old one's permission bits, and its owner and group as far as the
// writer may set them; a new file is mode 0644 before the umask and, made by
// root in a folder that another account owns, gets that folder's owner and
// group, so that the account can replace it the next time. A hard link to
// the old file keeps the old text; a symbolic link is kept and points at the
// new file. A file that must not replace one that appears meanwhile (a new
// configuration) is linked into place instead of renamed. A character device
// (a null device) is written in place, neither locked nor replaced. A temporary file is removed on
// every failure and when its holder goes away without having replaced the file; the ones of writers
// that were killed are removed by RemoveStaleTemporaries.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "common/file_error.h"
#include "common/unique_fd.h"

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
  /// path), which no located file has, when it cannot be found or `fd` is a
  /// device: a null device may be the log and the outputs at once.
  static FileIdentity OfOpenFile(int fd);

  /// The identity of the file that `path` would name once made: none when it
  /// exists (take OfOpenFile of it then) or its folder cannot be resolved.
  static FileIdentity OfMissingFile(const std::string& path);

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// A file that an output must not be, and the reason given when it is ("the
/// BBBS user file, not a bulletin").
struct ForbiddenFile {
  FileIdentity identity;
  std::string reason;
};

/// Where an output's path leads, found without touching anything.
struct LocatedFile {
  std::string target;  // the path itself, or the target of its link
  std::string folder;  // the target's folder
  std::string name;    // the target's name in it
  bool exists = false;
  struct stat st {};  // of the target, when it exists
  FileIdentity identity;

  /// True for a character device, written in place.
  bool is_device() const { return exists && S_ISCHR(st.st_mode); }
};

/// Finds where `path` leads into `located`. Returns false and sets `error`
/// when the path is one of `forbidden` (its reason), a symbolic link owned by
/// another account than the user who runs the program or root, a directory,
/// a FIFO, socket or block device, or when its folder cannot be found.
bool LocateFile(const std::string& path, std::span<const ForbiddenFile> forbidden,
                LocatedFile& located, FileError& error);

/// Whether a replaced file is flushed to disk, and its folder after the
/// rename: a file that must survive a crash of the machine whole (a bulletin,
/// a snapshot) is; one that the next run writes anew anyway (a web page) need
/// not pay for it.
enum class Durability { kFlushedToDisk, kReplacedOnly };

/// A file held for replacing, its old content still in place.
class ReplacedFile {
 public:
  /// Holds the file that `located` found. The result is false, and `error`
  /// set, when an existing file cannot be opened for writing or another
  /// holder has it locked, or when no temporary file can be made beside it.
  static ReplacedFile Hold(const LocatedFile& located, Durability durability, FileError& error);

  /// Checks that Hold would hold the file that `located` found, writing
  /// nothing: an existing file is opened and locked as Hold does and let go
  /// again, a device opened for writing, and the folder that the temporary
  /// file would be made in checked for writing. Returns false and sets
  /// `error` when Hold would fail.
  static bool Probe(const LocatedFile& located, FileError& error);

  ReplacedFile(ReplacedFile&&) = default;
  ReplacedFile& operator=(ReplacedFile&&) = delete;
  ReplacedFile(const ReplacedFile&) = delete;
  /// Removes the temporary file unless it has replaced the file.
  ~ReplacedFile() { Discard(); }

  explicit operator bool() const { return fd_.valid(); }

  /// The file that the path names (the target of a link).
  const FileIdentity& identity() const { return identity_; }
  /// True for a character device, written in place.
  bool is_device() const { return device_; }

  /// A descriptor to write the new file through: the temporary file's, or
  /// the device's. Returns an invalid descriptor and sets `error` when none
  /// can be made.
  UniqueFd Writer(FileError& error) const;

  /// Puts the written temporary file in the file's place (nothing to do for
  /// a device), flushed first as the durability says. Returns false and sets
  /// `error` when its data cannot be flushed or the rename fails; the old
  /// file then stays.
  bool Replace(FileError& error);

  /// Writes all of `bytes` as the new file and replaces the old one with it.
  /// Returns false and sets `error` when a write or the replace fails; the
  /// old file then stays.
  bool ReplaceWith(std::string_view bytes, FileError& error);

  /// Writes all of `bytes` as the new file and puts it at the path, where no
  /// file was when it was held: linked there, flushed first as the durability
  /// says, and its temporary name removed. A file that appeared at the path
  /// meanwhile is never replaced (EEXIST). Returns false and sets `error`
  /// when a write, the flush or the link fails; the path then stays as it is.
  bool PlaceNewWith(std::string_view bytes, FileError& error);

 private:
  ReplacedFile() = default;
  /// Flushes the temporary file's data to disk when the durability asks for
  /// it. Returns false and sets `error` when it cannot.
  bool FlushTemporary(FileError& error) const;
  /// Flushes the target's folder, so that its new name lasts, when the
  /// durability asks for it.
  void FlushFolder() const;
  /// Closes the files, removing the temporary file unless it was renamed.
  void Discard();

  UniqueFd old_;  // the old file, locked; none when there is none
  UniqueFd fd_;   // the temporary file (or the device)
  std::string target_;
  std::string temp_path_;
  FileIdentity identity_;
  Durability durability_ = Durability::kFlushedToDisk;
  bool device_ = false;
};

/// Which names in a folder a writer of the older naming ("NAME.PID.tmp")
/// used for its temporary files there: true for a NAME it wrote. Null where
/// it wrote none.
using OlderTemporaryName = bool (*)(std::string_view name);

/// Removes from `folder` the temporary files that no writer holds locked:
/// those of writers that were killed while writing, whatever file they were
/// for. They are the regular files named ".NAME.vexal-PID" and, when
/// `older` is given, "NAME.PID.tmp" for each NAME that `older` accepts. A
/// file that cannot be opened, or is held locked, stays; nothing else in the
/// folder is touched.
void RemoveStaleTemporaries(const std::string& folder, OlderTemporaryName older);

/// Makes the folder `path` (one level, mode 0755 before the umask), giving
/// it the owner and group of the folder it is made in when root makes it in
/// a folder that another account owns. Returns false and sets `error` when
/// it cannot be made; a folder already there is an error (EEXIST).
bool MakeFolder(const std::string& path, FileError& error);

/// When the program runs as root and the folder of the new file `fd` named
/// by `path` belongs to another account, gives the file that folder's owner
/// and group, so that the account can go on replacing it. A failure leaves
/// the file as it is.
void GiveToFolderOwner(int fd, const std::string& path);

}  // namespace vexal
