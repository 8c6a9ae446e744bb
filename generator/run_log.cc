#include "generator/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <span>

#include "common/replaced_file.h"
#include "common/text_format.h"

namespace vexal {

UniqueFd OpenRunLog(const std::string& path, FileError& error) {
  UniqueFd fd = OpenFile(path, {.flags = O_WRONLY | O_APPEND}, error);
  if (fd || !error.IsErrno(ENOENT)) return fd;
  // Made by this run: it may have to be given to the folder's owner.
  fd = OpenFile(path, {.flags = O_WRONLY | O_APPEND | O_CREAT | O_EXCL}, error);
  if (fd) {
    GiveToFolderOwner(fd.get(), path);
    return fd;
  }
  // A link to a file not there yet, or a log made meanwhile by another run.
  return OpenFile(path, {.flags = O_WRONLY | O_APPEND | O_CREAT}, error);
}

namespace {

constexpr char kLogWriteFailed[] = "vexal: %s: %s\n";
constexpr char kLineEnd[] = "\r\n";

/// True when `fd`, open for appending to the regular file at `path`, holds
/// bytes and its last one is no line feed. The log is opened for writing
/// only (a FIFO opened to read as well would never lack a reader), so its
/// last byte is read through a second descriptor.
bool EndsInATornLine(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  FileError error;
  UniqueFd reader = OpenFile(path, {.flags = O_RDONLY, .kind = FileKind::kRegular}, error);
  struct stat named;
  if (!reader || ::fstat(reader.get(), &named) != 0 || named.st_ino != st.st_ino ||
      named.st_dev != st.st_dev) {
    return false;
  }
  unsigned char last = 0;
  const ReadResult got = ReadFullAt(reader.get(), std::span(&last, 1), st.st_size - 1);
  return got.bytes == 1 && last != '\n';
}

}  // namespace

RunLog::RunLog(UniqueFd fd, std::string path, const std::function<void(std::string_view)>& errors)
    : fd_(std::move(fd)), path_(std::move(path)), errors_(errors), text_(*this) {
  if (EndsInATornLine(fd_.get(), path_)) held_ = kLineEnd;
}

void RunLog::Flush() {
  if (held_.empty()) return;
  if (const WriteResult written = WriteFull(fd_.get(), held_); !written && !write_failed_) {
    write_failed_ = true;
    errors_(Format(kLogWriteFailed, path_.c_str(), written.error->Reason().c_str()));
  }
  held_.clear();
}

void RunLog::Milestone(std::string_view line) {
  text_.Write(line);
  Flush();
}

void RunLog::Warn(const char* format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  AppendFormatV(line, format, args);
  va_end(args);
  Milestone(line);
  std::string_view shown = line;
  if (shown.starts_with("* ")) shown.remove_prefix(2);
  errors_(shown);
}

}  // namespace vexal
