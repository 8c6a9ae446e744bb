#include "generator/snapshot_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "generator/temp_file.h"

namespace vexal {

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
  TempFile temp(fd_.get(), SnapshotFileName(date));
  if (!temp.Commit(bytes, TempFile::Durability::kFlushedToDisk, error)) return false;
  // The rename reaches the disk with the folder; a failure here leaves a
  // whole snapshot in place either way.
  ::fsync(fd_.get());
  return true;
}

bool SnapshotFolder::Remove(const CalendarDate& date) const {
  return ::unlinkat(fd_.get(), SnapshotFileName(date).c_str(), 0) == 0;
}

}  // namespace vexal
