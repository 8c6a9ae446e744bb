// The configuration file as the editor holds it: opened (or created) and
// locked exclusively for the whole run, so that vexal, which takes a shared
// lock, cannot read a half-edited file, and nothing is ever cut before the
// lock is held. A path that is not a regular file (a device) is opened but
// neither locked nor cut.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/unique_fd.h"

namespace vexal {

class ConfigFile {
 public:
  enum class OpenResult {
    kOpened,     // open and locked
    kNotOpened,  // cannot be opened for update (absent, or no permission)
    kLocked,     // open, but another process holds a lock on it
  };

  /// Opens the existing file at `path` for update, without creating it, and
  /// takes the exclusive lock. The reason of a failure is kept in error().
  OpenResult OpenExisting(const std::string& path);

  /// Opens or creates the file at `path` (mode 0644 before the umask), takes
  /// the exclusive lock and only then cuts it to zero length. A file that
  /// this call made is removed again by RemoveIfCreated. Returns false
  /// when any step fails (its reason kept in error()); the file then keeps
  /// its content.
  bool Create(const std::string& path);

  /// Reads from the start of the file into `image` (the record, and the
  /// blocks after it as far as `image` has room), reading again after a short read
  /// until `image` is full, the file ends or a read fails. Returns the number
  /// of bytes that arrived and the failed read's error; the rest of `image`
  /// is left as it was.
  ReadResult Read(std::span<unsigned char> image) const;

  /// Writes `image` at offset 0 (bytes beyond it stay), writing again after a
  /// partial write until all of it is written, and syncs the file. Returns
  /// false when a write fails or writes nothing, or the sync fails (its
  /// reason kept in error()).
  bool Write(std::span<const unsigned char> image);

  /// Writes `image` as the whole file: as Write, then cuts a regular file
  /// after it, so that nothing of an older, longer content stays.
  bool Replace(std::span<const unsigned char> image);

  /// Removes the file again when Create made it and it still names the file
  /// held, and closes it: an editor that ends without saving leaves no new
  /// file behind.
  void RemoveIfCreated();

  /// The descriptor of the file held.
  int fd() const { return fd_.get(); }

  /// Why the last open, create or write failed.
  const FileError& error() const { return error_; }

 private:
  UniqueFd fd_;
  FileError error_;
  std::string created_;  // the path of a file that Create made
};

}  // namespace vexal
