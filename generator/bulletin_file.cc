/*
 * Gathers a bulletin's text in a buffer, writes it out in blocks and has the new file replace the
 * old one only after every write and the close have succeeded.
 */
#include "generator/bulletin_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vexal {

bool WriteWhole(ReplacedFile& held, const std::function<void(TextOut&)>& write, FileError& error) {
  UniqueFd fd = held.Writer(error);
  if (!fd) return false;
  BulletinFile file(std::move(fd));
  TextOut out(file);
  write(out);
  // The tail of the text may still be in the buffer, and nothing flushes it on destruction, so
  // Close must come before Replace.
  if (!file.Close()) {
    error = file.error();
    return false;
  }
  return held.Replace(error);
}

BulletinFile::BulletinFile(UniqueFd fd) : fd_(std::move(fd)), buffer_(new char[kBufferSize]) {}

void BulletinFile::Put(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    // With 65,000 bytes buffered, a text of 1,000 gives 536 bytes, a flush, then the other 464.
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
  // An earlier write's error is kept in preference to the close's.
  if (fd_ && !fd_.Reset() && !failed_) Fail(FileError::FromErrno());
  return !failed_;
}

void BulletinFile::Fail(const FileError& error) {
  failed_ = true;
  error_ = error;
}

}  // namespace vexal
