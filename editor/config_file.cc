#include "editor/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <variant>

#include "common/file_open.h"
#include "common/text_format.h"
#include "editor/created_file.h"
#include "editor/saved_image.h"

namespace vexal {
namespace {

constexpr char kProgram[] = "vexalcfg";
constexpr char kFileReason[] = "vexalcfg: %s: %s\n";

/// Flushes `fd`'s data to the disk. Returns false and sets `error` when it
/// cannot.
bool Sync(int fd, FileError& error) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) {
      error = FileError::FromErrno();
      return false;
    }
  }
  return true;
}

/// Whether `path` still names the open file `fd`.
bool StillNames(const std::string& path, int fd) {
  struct stat ours {};
  struct stat named {};
  return ::fstat(fd, &ours) == 0 && ::stat(path.c_str(), &named) == 0 &&
         ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

}  // namespace

ConfigFile::OpenResult ConfigFile::OpenExisting(const std::string& path) {
  if (std::optional<FileError> refused = RefuseForeignLink(path)) {
    error_ = *refused;
    return OpenResult::kRefused;
  }
  fd_ = OpenFile(path, {.flags = O_RDWR, .kind = FileKind::kRegular, .lock = FileLock::kExclusive},
                 error_);
  if (fd_) return OpenResult::kOpened;
  if (error_.IsLocked()) return OpenResult::kLocked;
  return error_.IsNotRegular() ? OpenResult::kRefused : OpenResult::kNotOpened;
}

bool ConfigFile::Create(const std::string& path) {
  created_.clear();
  fd_ = OpenFile(path, {.flags = O_RDWR | O_CREAT | O_EXCL, .lock = FileLock::kExclusive}, error_);
  if (fd_) {
    created_ = path;
    NoteCreatedFile(path, fd_.get());
    return true;
  }
  if (!error_.IsErrno(EEXIST)) return false;
  // No O_TRUNC: the file may be held by another process, and must not be cut
  // before this one holds the lock.
  fd_ = OpenFile(path, {.flags = O_RDWR, .kind = FileKind::kRegular, .lock = FileLock::kExclusive},
                 error_);
  if (!fd_) return false;
  if (::ftruncate(fd_.get(), 0) != 0) {
    error_ = FileError::FromErrno();
    fd_.Reset();
    return false;
  }
  return true;
}

ConfigRead ConfigFile::Read() {
  ConfigRead read = ReadConfigFile(fd_.get());
  if (const auto* contents = std::get_if<ConfigContents>(&read.outcome)) {
    held_ = SettingsOf(*contents).blocks;
  }
  return read;
}

bool ConfigFile::Save(const ConfigSettings& settings) {
  if (const WriteResult written = WriteFullAt(fd_.get(), SavedBytes(settings, held_), 0);
      !written) {
    error_ = *written.error;
    return false;
  }
  if (!Sync(fd_.get(), error_)) return false;
  // Saved: the file is the user's now, whatever ends the editor.
  created_.clear();
  ForgetCreatedFile();
  return true;
}

void ConfigFile::RemoveIfCreated() {
  ForgetCreatedFile();
  // Removed while still locked, so that no other process takes it between.
  if (!created_.empty() && fd_ && StillNames(created_, fd_.get())) ::unlink(created_.c_str());
  created_.clear();
  fd_.Reset();
}

bool WriteNewConfigFile(const LocatedFile& located, std::span<const unsigned char> bytes,
                        FileError& error) {
  ReplacedFile file = ReplacedFile::Hold(located, Durability::kFlushedToDisk, error);
  return file &&
         file.PlaceNewWith(
             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::string FileReasonLine(const std::string& path, const FileError& error) {
  return Format(kFileReason, path.c_str(), error.Reason().c_str());
}

std::string RefusalLine(const std::string& path, const RefusedConfig& refused) {
  return RefusalLine(kProgram, path, refused);
}

}  // namespace vexal
