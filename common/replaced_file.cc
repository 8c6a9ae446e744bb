#include "common/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <utility>

#include "common/file_open.h"
#include "common/path.h"
#include "common/text_format.h"

namespace vexal {
namespace {

// The temporary file of an output: a hidden name beside it, with the file's
// name and the writing process's id.
constexpr char kTempName[] = ".%s.vexal-%ld";
constexpr std::string_view kTempMark = ".vexal-";
// The older naming, "NAME.PID.tmp", left by earlier releases' page and
// snapshot writers.
constexpr std::string_view kOlderTempSuffix = ".tmp";

// A stale-temporary probe of another writer may hold a new temporary file's
// lock for a moment before it finds the file in use: so many tries, a
// millisecond apart, before the file counts as locked by someone else.
constexpr int kTempLockTries = 100;
constexpr long kTempLockPauseNs = 1000 * 1000;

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

/// The folder that `path` lies in, trailing slashes of `path` aside.
std::string ParentOf(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return SplitPath(path).folder;
}

/// Whether `fd` and the name `path` are one file.
bool NamesTheFile(int fd, const std::string& path) {
  struct stat ours;
  struct stat named;
  return ::fstat(fd, &ours) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

/// True for a non-empty run of decimal digits.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

/// Whether `name` is a temporary file's name of either naming.
bool IsTemporaryName(std::string_view name, OlderTemporaryName older) {
  if (name.starts_with('.')) {
    const std::size_t mark = name.rfind(kTempMark);
    if (mark != std::string_view::npos && mark > 1 &&
        AllDigits(name.substr(mark + kTempMark.size()))) {
      return true;
    }
  }
  if (older == nullptr || !name.ends_with(kOlderTempSuffix)) return false;
  name.remove_suffix(kOlderTempSuffix.size());
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && AllDigits(name.substr(dot + 1)) &&
         older(name.substr(0, dot));
}

/// Gives the new file `fd` the owner and group of the old file `old` as far
/// as this writer may: a writer that may not give the owner gives the group
/// where it can, and otherwise the file stays the writer's.
void KeepOwnerAndGroup(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

/// Creates the temporary file `path` and locks it. A stale-temporary probe
/// may remove a new file before its writer locks it: the file is then made
/// again. Returns an invalid descriptor and sets `error` on failure.
UniqueFd CreateLockedTemporary(const std::string& path, FileError& error) {
  for (int made = 0; made < 3; ++made) {
    UniqueFd fd(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644));
    if (!fd) {
      error = FileError::FromErrno();
      return {};
    }
    bool locked = false;
    for (int tries = 0; !locked && tries < kTempLockTries; ++tries) {
      if (tries > 0) {
        const timespec pause = {0, kTempLockPauseNs};
        ::nanosleep(&pause, nullptr);
      }
      locked = LockFile(fd.get(), LOCK_EX, error);
      if (!locked && !error.IsLocked()) break;
    }
    if (!locked) {
      if (NamesTheFile(fd.get(), path)) ::unlink(path.c_str());
      return {};
    }
    if (NamesTheFile(fd.get(), path)) return fd;
  }
  error = FileError::Of(EEXIST);
  return {};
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

FileIdentity FileIdentity::OfMissingFile(const std::string& path) {
  FileIdentity identity;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return identity;
  const PathParts parts = SplitPath(path);
  const std::string folder = Resolved(parts.folder);
  if (!folder.empty() && !parts.name.empty()) identity.resolved = folder + "/" + parts.name;
  return identity;
}

bool LocateFile(const std::string& path, std::span<const ForbiddenFile> forbidden,
                LocatedFile& located, FileError& error) {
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

ReplacedFile ReplacedFile::Hold(const LocatedFile& located, Durability durability,
                                FileError& error) {
  ReplacedFile held;
  held.target_ = located.target;
  held.identity_ = located.identity;
  held.durability_ = durability;
  if (located.is_device()) {
    // A device such as /dev/null may take several outputs, or the outputs of
    // several boards at once: it is neither locked nor replaced.
    held.device_ = true;
    held.fd_ = OpenFile(held.target_, {.flags = O_WRONLY}, error);
    return held;
  }
  if (located.exists) {
    held.old_ = OpenFile(
        held.target_, {.flags = O_WRONLY, .kind = FileKind::kRegular, .lock = FileLock::kExclusive},
        error);
    if (!held.old_) return held;
  }
  const std::string temp_path = PathInFolder(
      located.folder, Format(kTempName, located.name.c_str(), static_cast<long>(::getpid())));
  UniqueFd temp = CreateLockedTemporary(temp_path, error);
  if (!temp) return held;
  held.temp_path_ = temp_path;
  held.fd_ = std::move(temp);
  if (located.exists) {
    // The new file takes the old one's place with its permission bits, and
    // with its owner and group as far as this writer may give them.
    KeepOwnerAndGroup(held.fd_.get(), located.st);
    ::fchmod(held.fd_.get(), located.st.st_mode & 07777);
  } else {
    GiveToFolderOwner(held.fd_.get(), held.target_);
  }
  return held;
}

bool ReplacedFile::Probe(const LocatedFile& located, FileError& error) {
  if (located.is_device()) {
    return static_cast<bool>(OpenFile(located.target, {.flags = O_WRONLY}, error));
  }
  if (located.exists) {
    // Opened and locked as a holder holds it, then let go again at once.
    const UniqueFd old = OpenFile(
        located.target,
        {.flags = O_WRONLY, .kind = FileKind::kRegular, .lock = FileLock::kExclusive}, error);
    if (!old) return false;
  }
  // The holder makes a temporary file beside the file and renames it.
  if (::faccessat(AT_FDCWD, located.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  return true;
}

UniqueFd ReplacedFile::Writer(FileError& error) const {
  UniqueFd fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!fd) error = FileError::FromErrno();
  return fd;
}

bool ReplacedFile::Replace(FileError& error) {
  if (device_) return true;
  if (!FlushTemporary(error)) return false;
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  temp_path_.clear();
  FlushFolder();
  return true;
}

bool ReplacedFile::FlushTemporary(FileError& error) const {
  while (durability_ == Durability::kFlushedToDisk && ::fsync(fd_.get()) != 0) {
    if (errno != EINTR) {
      error = FileError::FromErrno();
      return false;
    }
  }
  return true;
}

void ReplacedFile::FlushFolder() const {
  if (durability_ != Durability::kFlushedToDisk) return;
  // The new name reaches the disk with the folder; a failure here leaves a
  // whole file in place either way.
  UniqueFd folder(::open(SplitPath(target_).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
}

bool ReplacedFile::ReplaceWith(std::string_view bytes, FileError& error) {
  if (const WriteResult written = WriteFull(fd_.get(), bytes); !written) {
    error = *written.error;
    return false;
  }
  return Replace(error);
}

bool ReplacedFile::PlaceNewWith(std::string_view bytes, FileError& error) {
  if (const WriteResult written = WriteFull(fd_.get(), bytes); !written) {
    error = *written.error;
    return false;
  }
  if (!FlushTemporary(error)) return false;
  // A link, unlike a rename, never takes the place of a file that is there.
  if (::link(temp_path_.c_str(), target_.c_str()) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  // The temporary name goes now, while it is still locked, so that no probe
  // takes the new file's other name for a killed writer's.
  Discard();
  FlushFolder();
  return true;
}

void ReplacedFile::Discard() {
  // Removed only while the name still names this holder's temporary file.
  if (!temp_path_.empty() && fd_ && NamesTheFile(fd_.get(), temp_path_)) {
    ::unlink(temp_path_.c_str());
  }
  temp_path_.clear();
  fd_.Reset();
  old_.Reset();
}

void RemoveStaleTemporaries(const std::string& folder, OlderTemporaryName older) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, older)) continue;
    UniqueFd fd(::openat(::dirfd(dir), entry->d_name,
                         O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    struct stat named;
    // Locked, it is a writer's that goes on; renamed meanwhile, it is no
    // longer a temporary file.
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

bool MakeFolder(const std::string& path, FileError& error) {
  if (::mkdir(path.c_str(), 0755) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  const UniqueFd made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (made) GiveToFolderOwner(made.get(), path);
  return true;
}

void GiveToFolderOwner(int fd, const std::string& path) {
  if (::geteuid() != 0) return;
  struct stat folder;
  if (::stat(ParentOf(path).c_str(), &folder) != 0 || folder.st_uid == 0) return;
  if (::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
    // The file stays the writer's: the folder's owner may still read it.
    return;
  }
}

}  // namespace vexal
