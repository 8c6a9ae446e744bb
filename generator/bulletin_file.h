// The text of a bulletin on its way to its file. A run holds every bulletin
// before it writes any (run_steps.h) through the file layer
// (common/replaced_file.h), which states what a bulletin's path may be and
// how the new file takes the old one's place. Here a bulletin's whole text is
// written into the file held for it and then put in place: callers see the
// old bulletin or the whole new one, whenever the run stops.
//
// Writes are buffered; the first failed write is remembered and every later
// write is dropped, so the failure shows when the file is flushed or closed.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/file_error.h"
#include "common/replaced_file.h"
#include "common/unique_fd.h"
#include "generator/text_out.h"

namespace vexal {

/// Writes the whole new text of the bulletin `held` with `write` and puts it
/// in the old one's place. Returns false, with `error` set, when no writer can
/// be made for it, a write or the close fails, or it cannot be flushed or
/// replaced (see ReplacedFile::Replace); the old bulletin then stays.
bool WriteWhole(ReplacedFile& held, const std::function<void(TextOut&)>& write, FileError& error);

class BulletinFile : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  explicit BulletinFile(UniqueFd fd);

  void Put(std::string_view bytes) override;

  /// Writes out what is buffered. Returns false when any write so far failed.
  bool Flush();

  /// Flushes and closes the file. Returns false when any write or the close
  /// failed.
  bool Close();

  /// Why the first failed write or the close failed; meaningful once Flush or
  /// Close has returned false.
  const FileError& error() const { return error_; }

 private:
  /// Remembers `error`, the first failure.
  void Fail(const FileError& error);

  UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  FileError error_;
};

}  // namespace vexal
