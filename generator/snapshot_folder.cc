#include "generator/snapshot_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "common/text_format.h"

namespace vexal {
namespace {

/// The temporary name of a snapshot being written: the file name with the
/// writer's process id, so that two processes never share one. It is not a
/// snapshot's name, so a file left by a killed run is never taken for one.
constexpr char kTempNameFormat[] = "%s.%ld.tmp";

/// A file being written in the folder under a temporary name; removed when
/// the object goes away unless it was renamed into place.
class TempFile {
 public:
  TempFile(int dir_fd, std::string name) : dir_fd_(dir_fd), name_(std::move(name)) {
    fd_ = UniqueFd(::openat(dir_fd_, name_.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    fd_.Reset();
    if (!renamed_) ::unlinkat(dir_fd_, name_.c_str(), 0);
  }

  /// Writes `bytes`, flushes them to disk, closes the file and renames it to
  /// `final_name`. Returns false and sets `error` when any of these steps fails.
  bool Commit(std::string_view bytes, const std::string& final_name, FileError& error) {
    if (!fd_ || !WriteFull(fd_.get(), bytes) || ::fsync(fd_.get()) != 0 || !fd_.Reset() ||
        ::renameat(dir_fd_, name_.c_str(), dir_fd_, final_name.c_str()) != 0) {
      error = FileError::FromErrno();
      return false;
    }
    renamed_ = true;
    return true;
  }

 private:
  int dir_fd_;
  std::string name_;
  UniqueFd fd_;
  bool renamed_ = false;
};

}  // namespace

std::optional<SnapshotFolder> SnapshotFolder::Open(const std::string& path, FileError& error) {
  UniqueFd fd;
  if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) {
    fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!fd) {
    error = FileError::FromErrno();
    return std::nullopt;
  }
  return SnapshotFolder(path, std::move(fd));
}

std::vector<CalendarDate> SnapshotFolder::List() const {
  std::vector<CalendarDate> dates;
  // The listing reads through a descriptor of its own, which closedir closes.
  const int list_fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return dates;
  DIR* dir = ::fdopendir(list_fd);
  if (dir == nullptr) {
    ::close(list_fd);
    return dates;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (std::optional<CalendarDate> date = DateOfSnapshotFileName(entry->d_name)) {
      dates.push_back(*date);
    }
  }
  ::closedir(dir);
  std::sort(dates.begin(), dates.end());
  return dates;
}

std::string SnapshotFolder::PathOf(const CalendarDate& date) const {
  std::string path = path_;
  if (path.empty() || path.back() != '/') path += '/';
  return path + SnapshotFileName(date);
}

bool SnapshotFolder::Read(const CalendarDate& date, std::string& bytes) const {
  UniqueFd fd(::openat(fd_.get(), SnapshotFileName(date).c_str(),
                       O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Room for one byte more than the file has: the file is read in one read,
  // and the next one, which finds its end, needs no larger buffer. A file that
  // grows meanwhile is read to its end all the same.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(got + 64 * 1024);
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

bool SnapshotFolder::Write(const CalendarDate& date, std::string_view bytes,
                           FileError& error) const {
  const std::string name = SnapshotFileName(date);
  TempFile temp(fd_.get(), Format(kTempNameFormat, name.c_str(), static_cast<long>(::getpid())));
  if (!temp.Commit(bytes, name, error)) return false;
  // The rename reaches the disk with the folder; a failure here leaves a
  // whole snapshot in place either way.
  ::fsync(fd_.get());
  return true;
}

bool SnapshotFolder::Remove(const CalendarDate& date) const {
  return ::unlinkat(fd_.get(), SnapshotFileName(date).c_str(), 0) == 0;
}

}  // namespace vexal
