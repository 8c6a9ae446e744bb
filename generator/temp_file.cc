/*
 * The constructor creates the file, Commit fills and renames it, and the destructor unlinks
 * whatever was not renamed. All three work relative to dir_fd_, which is borrowed and must stay
 * open until destruction.
 */
#include "generator/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/text_format.h"

namespace vexal {
namespace {

/// The temporary name: the final name with the writer's process id.
constexpr char kTempNameFormat[] = "%s.%ld.tmp";

}  // namespace

TempFile::TempFile(int dir_fd, const std::string& final_name)
    : dir_fd_(dir_fd),
      final_name_(final_name),
      name_(Format(kTempNameFormat, final_name.c_str(), static_cast<long>(::getpid()))) {
  fd_ = UniqueFd(::openat(dir_fd_, name_.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  // Saved here because later calls may overwrite errno before Commit reports the failure.
  if (!fd_) open_errno_ = errno;
}

TempFile::~TempFile() {
  fd_.Reset();
  if (!renamed_) ::unlinkat(dir_fd_, name_.c_str(), 0);
}

bool TempFile::Commit(std::string_view bytes, Durability durability, FileError& error) {
  if (!fd_) {
    error = FileError::Of(open_errno_);
    return false;
  }
  if (const WriteResult written = WriteFull(fd_.get(), bytes); !written) {
    error = *written.error;
    return false;
  }
  const bool flush = durability == Durability::kFlushedToDisk;
  // The chain stops at the first failing step, so a file whose requested flush or close failed
  // never replaces the old one.
  if ((flush && ::fsync(fd_.get()) != 0) || !fd_.Reset() ||
      ::renameat(dir_fd_, name_.c_str(), dir_fd_, final_name_.c_str()) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  renamed_ = true;
  return true;
}

}  // namespace vexal
