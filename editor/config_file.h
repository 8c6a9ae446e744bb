// The configuration file as the editor, --set and --load write it: opened (or
// created) and locked exclusively for the whole run, so that vexal, which
// locks it too, cannot read a half-edited file, and nothing is ever cut
// before the lock is held. Only a regular file is taken: a FIFO, a socket or
// a device is refused without waiting on it, and so is a symbolic link that
// belongs to neither the user who runs the editor nor root (through one,
// another account could point an editor run as root at any file). A save
// writes the whole new image at offset 0 in one write and never cuts the
// file (editor/saved_image.h), so the file stays the same file, old or new
// whole whenever the editor stops. A new file that --load writes appears
// whole or not at all.
#pragma once

#include <span>
#include <string>

#include "common/config_read.h"
#include "common/file_error.h"
#include "common/replaced_file.h"
#include "common/unique_fd.h"
#include "editor/config_settings.h"

namespace vexal {

class ConfigFile {
 public:
  enum class OpenResult {
    kOpened,     // open and locked
    kNotOpened,  // cannot be opened for update (absent, or no permission)
    kLocked,     // another process holds a lock on it
    kRefused,    // not a regular file, or another account's link: not to be created either
  };

  /// Opens the existing file at `path` for update, without creating it, and
  /// takes the exclusive lock. The reason of a failure is kept in error().
  OpenResult OpenExisting(const std::string& path);

  /// Opens or creates the file at `path` (mode 0644 before the umask), takes
  /// the exclusive lock and only then cuts it to zero length: the editor's
  /// new configuration, empty until it is saved. A file that this call made
  /// is removed again by RemoveIfCreated. Returns false when any step fails
  /// (its reason kept in error()); the file then keeps its content.
  bool Create(const std::string& path);

  /// Reads the file from its start (common/config_read.h), and remembers
  /// which blocks of a configuration it holds, for the save.
  ConfigRead Read();

  /// Saves `settings` over the file: SavedBytes (covering every block that
  /// Read found) written at offset 0 in one write, a partial write continued
  /// with the rest, then synced. Returns false when a write fails or writes
  /// nothing, or the sync fails (its reason kept in error()).
  bool Save(const ConfigSettings& settings);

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
  BlocksRead held_;      // the blocks that the file held when it was read
};

/// Writes `bytes` as the new configuration file where `located` found no
/// file: into a temporary file beside it (common/replaced_file.h), which is
/// then linked into place, so that the file appears whole or not at all.
/// Returns false, with `error` set, when any step fails; EEXIST when a file
/// appeared at the path meanwhile, which is left as it is. The temporary file
/// is removed on every failure.
bool WriteNewConfigFile(const LocatedFile& located, std::span<const unsigned char> bytes,
                        FileError& error);

/// The line on standard error for the configuration file at `path` that
/// cannot be used for `error`: "vexalcfg: PATH: REASON".
std::string FileReasonLine(const std::string& path, const FileError& error);

/// The line on standard error that refuses the file at `path`, which is no
/// configuration: "vexalcfg: PATH is not a configuration file (N bytes)".
std::string RefusalLine(const std::string& path, const RefusedConfig& refused);

}  // namespace vexal
