#include "generator/bulletin_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <span>
#include <utility>

#include "common/file_open.h"
#include "common/path.h"
#include "common/text_format.h"

namespace vexal {
namespace {

// The temporary file of a bulletin: a hidden name beside it, with the
// bulletin's name and the writing run's process id.
constexpr char kTempName[] = ".%s.vexal-%ld";
constexpr char kTempPrefix[] = ".%s.vexal-";

/// The canonical path of `path`, which must exist; empty when it cannot be
/// found, errno set.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

/// Where the symbolic link `path` points, taken from the link's folder when
/// relative: the file that a link to a missing file makes. Empty, errno set,
/// when it cannot be read.
std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string to(target, static_cast<std::size_t>(n));
  if (to.front() == '/') return to;
  return SplitPath(path).folder + "/" + to;
}

/// Removes the temporary files named after `name` in `folder` that no run
/// holds: those of runs that were killed while writing.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = Format(kTempPrefix, name.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    UniqueFd fd(::openat(::dirfd(dir), entry->d_name,
                         O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

FileIdentity FileIdentity::OfOpenFile(int fd) {
  FileIdentity identity;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return identity;
  identity.exists = true;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return identity;
}

namespace {

/// Where a bulletin's path leads, as Locate finds it.
struct LocatedBulletin {
  std::string target;  // the path itself, or the target of its link
  std::string folder;
  std::string name;
  bool exists = false;
  struct stat st {};  // of the target, when it exists
  FileIdentity identity;
};

/// Finds where the bulletin `path` leads and refuses it, with `error` set and
/// false returned, when it is one of `forbidden`, a symbolic link owned by
/// another user than the run's or root, a directory, or a FIFO, socket or
/// block device. Touches nothing.
bool Locate(const std::string& path, std::span<const ForbiddenFile> forbidden,
            LocatedBulletin& located, FileError& error) {
  located.target = path;
  if (std::optional<FileError> refused = RefuseForeignLink(path)) {
    error = *refused;
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    located.target = Resolved(path);
    if (located.target.empty() && errno == ENOENT) located.target = LinkTarget(path);
    if (located.target.empty()) {
      error = FileError::FromErrno();
      return false;
    }
  }
  PathParts parts = SplitPath(located.target);
  located.folder = std::move(parts.folder);
  located.name = std::move(parts.name);
  located.exists = ::stat(located.target.c_str(), &located.st) == 0;
  if (located.exists) {
    if (S_ISDIR(located.st.st_mode)) {
      error = FileError::Of(EISDIR);
      return false;
    }
    if (!S_ISREG(located.st.st_mode) && !S_ISCHR(located.st.st_mode)) {
      error = FileError::NotRegular();
      return false;
    }
    located.identity = {
        .exists = true, .device = located.st.st_dev, .inode = located.st.st_ino, .resolved = {}};
  } else if (errno != ENOENT || located.name.empty()) {
    error = FileError::FromErrno();
    return false;
  } else {
    const std::string resolved_folder = Resolved(located.folder);
    if (resolved_folder.empty()) {
      error = FileError::FromErrno();
      return false;
    }
    located.identity.resolved = resolved_folder + "/" + located.name;
  }
  for (const ForbiddenFile& file : forbidden) {
    if (file.identity == located.identity) {
      error = FileError::Because(file.reason);
      return false;
    }
  }
  return true;
}

bool IsDevice(const LocatedBulletin& located) {
  return located.exists && S_ISCHR(located.st.st_mode);
}

}  // namespace

HeldBulletin HeldBulletin::Open(const std::string& path, std::span<const ForbiddenFile> forbidden,
                                FileError& error) {
  HeldBulletin held;
  LocatedBulletin located;
  if (!Locate(path, forbidden, located, error)) return held;
  held.target_ = located.target;
  held.identity_ = located.identity;
  const bool exists = located.exists;
  const struct stat& st = located.st;

  if (IsDevice(located)) {
    // A device such as /dev/null may take several bulletins, or the bulletins
    // of several boards at once: it is neither locked nor replaced.
    held.device_ = true;
    held.fd_ = OpenFile(held.target_, {.flags = O_WRONLY}, error);
    return held;
  }
  if (exists) {
    held.old_ = OpenFile(
        held.target_, {.flags = O_WRONLY, .kind = FileKind::kRegular, .lock = FileLock::kExclusive},
        error);
    if (!held.old_) return held;
  }
  RemoveStaleTemps(located.folder, located.name);
  held.temp_path_ =
      located.folder + "/" + Format(kTempName, located.name.c_str(), static_cast<long>(::getpid()));
  UniqueFd temp = OpenFile(
      held.temp_path_, {.flags = O_RDWR | O_CREAT | O_EXCL, .lock = FileLock::kExclusive}, error);
  if (!temp) {
    held.temp_path_.clear();
    return held;
  }
  held.fd_ = std::move(temp);
  if (exists) {
    // The new file takes the old one's place with its permission bits, and
    // with its owner and group as far as this run may give them.
    if (::fchown(held.fd_.get(), st.st_uid, st.st_gid) != 0) {
      (void)::fchown(held.fd_.get(), static_cast<uid_t>(-1), st.st_gid);
    }
    ::fchmod(held.fd_.get(), st.st_mode & 07777);
  }
  return held;
}

bool WriteWhole(HeldBulletin& held, const std::function<void(TextOut&)>& write, FileError& error) {
  UniqueFd fd = held.Writer(error);
  if (!fd) return false;
  BulletinFile file(std::move(fd));
  TextOut out(file);
  write(out);
  if (!file.Close()) {
    error = file.error();
    return false;
  }
  return held.Replace(error);
}

bool CheckBulletin(const std::string& path, std::span<const ForbiddenFile> forbidden,
                   BulletinCheck& check, FileError& error) {
  LocatedBulletin located;
  if (!Locate(path, forbidden, located, error)) return false;
  check.identity = located.identity;
  check.device = IsDevice(located);
  check.exists = located.exists;
  if (check.device) return static_cast<bool>(OpenFile(located.target, {.flags = O_WRONLY}, error));
  if (located.exists) {
    // Opened and locked as a run holds it, then let go again at once.
    const UniqueFd old = OpenFile(
        located.target,
        {.flags = O_WRONLY, .kind = FileKind::kRegular, .lock = FileLock::kExclusive}, error);
    if (!old) return false;
  }
  // The run writes a temporary file beside the bulletin and renames it.
  if (::faccessat(AT_FDCWD, located.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  return true;
}

UniqueFd HeldBulletin::Writer(FileError& error) const {
  UniqueFd fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!fd) error = FileError::FromErrno();
  return fd;
}

bool HeldBulletin::Replace(FileError& error) {
  if (device_) return true;
  while (::fsync(fd_.get()) != 0) {
    if (errno != EINTR) {
      error = FileError::FromErrno();
      return false;
    }
  }
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  temp_path_.clear();
  // The rename reaches the disk with the folder; a failure here leaves a
  // whole bulletin in place either way.
  UniqueFd folder(::open(SplitPath(target_).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return true;
}

void HeldBulletin::Discard() {
  if (!temp_path_.empty() && fd_) {
    // Removed only while the name still names this run's temporary file.
    struct stat ours;
    struct stat named;
    if (::fstat(fd_.get(), &ours) == 0 && ::stat(temp_path_.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino) {
      ::unlink(temp_path_.c_str());
    }
  }
  temp_path_.clear();
  fd_.Reset();
  old_.Reset();
}

BulletinFile::BulletinFile(UniqueFd fd) : fd_(std::move(fd)), buffer_(new char[kBufferSize]) {}

void BulletinFile::Put(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    std::size_t n = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == kBufferSize) Flush();
  }
}

bool BulletinFile::Flush() {
  if (!failed_ && used_ > 0) {
    if (WriteResult written = WriteFull(fd_.get(), std::string_view(buffer_.get(), used_));
        !written) {
      Fail(*written.error);
    }
  }
  used_ = 0;
  return !failed_;
}

bool BulletinFile::Close() {
  Flush();
  if (fd_ && !fd_.Reset() && !failed_) Fail(FileError::FromErrno());
  return !failed_;
}

void BulletinFile::Fail(const FileError& error) {
  failed_ = true;
  error_ = error;
}

}  // namespace vexal
