#include "generator/snapshot_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <span>

#include "common/text_format.h"

namespace vexal {
namespace {

/// The temporary name of a snapshot being written: the file name with the
/// writer's process id, so that two processes never share one. It is not a
/// snapshot's name, so a file left by a killed run is never taken for one.
constexpr char kTempNameFormat[] = "%s.%ld.tmp";

/// Whether `file_name` is the temporary name of a snapshot (kTempNameFormat)
/// whose writer is no longer a running process.
bool IsStaleTemp(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".tmp";
  // The second dot ends the snapshot's own name: in "2027-03-01.snapshot.123.tmp" it is at 19, and
  // the digits are "123". With no dot at all, npos + 1 is 0 and the outer search finds none
  // either.
  const std::size_t dot = file_name.find('.', file_name.find('.') + 1);
  if (dot == std::string_view::npos || !file_name.ends_with(kSuffix) ||
      !DateOfSnapshotFileName(file_name.substr(0, dot))) {
    return false;
  }
  // For "2027-03-01.snapshot.tmp" the length is 23 - 19 - 1 - 4, which wraps to the largest value;
  // substr then stops at the end and gives "tmp", which is refused as a number.
  const std::string_view digits =
      file_name.substr(dot + 1, file_name.size() - dot - 1 - kSuffix.size());
  long pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // Zero and negative numbers must not reach kill, where they stand for groups of processes
  // instead of one.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || pid <= 0) {
    return false;
  }
  // Signal 0 only asks whether the process exists. A refusal with EPERM means that it does, so
  // only ESRCH makes the file stale.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

SnapshotRead Refused(const FileError& error) { return {std::nullopt, error}; }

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

std::optional<SnapshotListing> SnapshotFolder::List(FileError& error) const {
  // The listing reads through a descriptor of its own, which closedir closes.
  const int list_fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (dir == nullptr) {
    error = FileError::FromErrno();
    if (list_fd >= 0) ::close(list_fd);
    return std::nullopt;
  }
  SnapshotListing listing;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each pass because the kill in IsStaleTemp may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (std::optional<CalendarDate> date = DateOfSnapshotFileName(entry->d_name)) {
      listing.dates.push_back(*date);
    } else if (IsStaleTemp(entry->d_name)) {
      listing.stale_temps.emplace_back(entry->d_name);
    }
  }
  const int read_errno = errno;
  ::closedir(dir);
  if (read_errno != 0) {
    error = FileError::Of(read_errno);
    return std::nullopt;
  }
  // readdir gives no order, and BaseDate and DatesToRemove search the dates by halving.
  std::sort(listing.dates.begin(), listing.dates.end());
  return listing;
}

std::string SnapshotFolder::PathOf(const CalendarDate& date) const {
  std::string path = path_;
  if (path.empty() || path.back() != '/') path += '/';
  return path + SnapshotFileName(date);
}

SnapshotRead SnapshotFolder::Read(const CalendarDate& date, std::size_t name_width) const {
  UniqueFd fd(::openat(fd_.get(), SnapshotFileName(date).c_str(),
                       O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) return Refused(FileError::FromErrno());
  if (!S_ISREG(st.st_mode)) return {};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  unsigned char header[kSnapshotHeaderSize];
  if (size < kSnapshotHeaderSize) return {};
  if (ReadFullAt(fd.get(), header, 0) != sizeof header) {
    return errno != 0 ? Refused(FileError::FromErrno()) : SnapshotRead{};
  }
  const std::optional<std::uint64_t> largest = LargestSnapshotFile(
      std::string_view(reinterpret_cast<const char*>(header), sizeof header), name_width);
  if (!largest || size > *largest) return {};

  std::optional<SnapshotMemory> bytes =
      SnapshotMemory::Allocate(size, SnapshotMemory::Pages::kPopulated);
  if (!bytes) return Refused(FileError::Of(ENOMEM));
  const std::size_t got =
      ReadFullAt(fd.get(), std::span(reinterpret_cast<unsigned char*>(bytes->data()), size), 0);
  if (got < size && errno != 0) return Refused(FileError::FromErrno());
  return {Snapshot::Parse(std::move(*bytes), got, name_width), std::nullopt};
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

void SnapshotFolder::RemoveTemp(const std::string& name) const {
  ::unlinkat(fd_.get(), name.c_str(), 0);
}

}  // namespace vexal
