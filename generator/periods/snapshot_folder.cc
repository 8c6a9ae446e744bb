/*
 * Keeps dated snapshot files in one folder. Open holds a descriptor of the folder, and List, Read
 * and Remove work relative to it, while Write goes through the path. Read has three outcomes: a
 * snapshot, an error when the system refused, or neither when the file is damaged or not a regular
 * file.
 */
#include "generator/periods/snapshot_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "common/path.h"
#include "common/replaced_file.h"

namespace vexal {
namespace {

SnapshotRead Refused(const FileError& error) { return {std::nullopt, error}; }

}  // namespace

bool IsSnapshotFileName(std::string_view file_name) {
  return DateOfSnapshotFileName(file_name).has_value();
}

std::optional<SnapshotFolder> SnapshotFolder::Open(const std::string& path, FileError& error) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
    // A failed fdopendir leaves the descriptor with the caller. The error is recorded first
    // because close may change errno.
    if (list_fd >= 0) ::close(list_fd);
    return std::nullopt;
  }
  SnapshotListing listing;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared before the call
    // tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (std::optional<CalendarDate> date = DateOfSnapshotFileName(entry->d_name)) {
      listing.dates.push_back(*date);
    }
  }
  // Saved here because closedir may overwrite errno.
  const int read_errno = errno;
  ::closedir(dir);
  if (read_errno != 0) {
    error = FileError::Of(read_errno);
    return std::nullopt;
  }
  // readdir gives no order, and BaseDate and DatesToRemove search the dates by halves, so they
  // need them ascending.
  std::sort(listing.dates.begin(), listing.dates.end());
  return listing;
}

std::string SnapshotFolder::PathOf(const CalendarDate& date) const {
  return PathInFolder(path_, SnapshotFileName(date));
}

SnapshotRead SnapshotFolder::Read(const CalendarDate& date, std::size_t name_width) const {
  // O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a FIFO, which the
  // S_ISREG test then turns away.
  UniqueFd fd(::openat(fd_.get(), SnapshotFileName(date).c_str(),
                       O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) return Refused(FileError::FromErrno());
  if (!S_ISREG(st.st_mode)) return {};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  unsigned char header[kSnapshotHeaderSize];
  if (size < kSnapshotHeaderSize) return {};
  if (const ReadResult head = ReadFullAt(fd.get(), header, 0); head.bytes != sizeof header) {
    return head.error ? Refused(*head.error) : SnapshotRead{};
  }
  const std::optional<std::uint64_t> largest = LargestSnapshotFile(
      std::string_view(reinterpret_cast<const char*>(header), sizeof header), name_width);
  // The header's count bounds the size before memory is taken: a huge file that counts 2 entries
  // is refused without being loaded.
  if (!largest || size > *largest) return {};

  std::optional<SnapshotMemory> bytes =
      SnapshotMemory::Allocate(size, SnapshotMemory::Pages::kPopulated);
  if (!bytes) return Refused(FileError::Of(ENOMEM));
  const ReadResult got =
      ReadFullAt(fd.get(), std::span(reinterpret_cast<unsigned char*>(bytes->data()), size), 0);
  if (got.error) return Refused(*got.error);
  // Parse gets the number of bytes really read, not the size from fstat, since the file may have
  // been cut short in between.
  return {Snapshot::Parse(std::move(*bytes), got.bytes, name_width), std::nullopt};
}

bool SnapshotFolder::Write(const CalendarDate& date, std::string_view bytes,
                           FileError& error) const {
  LocatedFile located;
  if (!LocateFile(PathOf(date), {}, located, error)) return false;
  ReplacedFile snapshot = ReplacedFile::Hold(located, Durability::kFlushedToDisk, error);
  return snapshot && snapshot.ReplaceWith(bytes, error);
}

// False covers every failure, a file already gone included, and the reason stays only in errno.
bool SnapshotFolder::Remove(const CalendarDate& date) const {
  return ::unlinkat(fd_.get(), SnapshotFileName(date).c_str(), 0) == 0;
}

}  // namespace vexal
