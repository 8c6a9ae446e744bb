#include "generator/run_log.h"

#include <fcntl.h>

#include <cstdarg>

#include "common/text_format.h"

namespace vexal {

UniqueFd OpenRunLog(const std::string& path, FileError& error) {
  return OpenFile(path, {.flags = O_WRONLY | O_APPEND | O_CREAT}, error);
}

RunLog::RunLog(UniqueFd fd, const std::function<void(std::string_view)>& errors)
    : fd_(std::move(fd)), errors_(errors), text_(*this) {}

void RunLog::Flush() {
  if (!held_.empty()) WriteFull(fd_.get(), held_);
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
