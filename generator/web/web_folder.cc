#include "generator/web/web_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

#include "common/unique_fd.h"
#include "generator/web/web_page.h"

namespace vexal {
namespace {

/// The whole content of the bulletin at `path` into `bytes`; false, with
/// `error` set, when it cannot be read. A bulletin written to a device (such
/// as /dev/null) has nothing to read back: its page shows no line.
bool ReadWholeFile(const std::string& path, std::string& bytes, FileError& error) {
  bytes.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    error = FileError::FromErrno();
    return false;
  }
  if (!S_ISREG(st.st_mode)) return true;
  WholeRead read = ReadToEnd(fd.get());
  if (read.error) {
    error = *read.error;
    return false;
  }
  bytes = std::move(read.bytes);
  return true;
}

}  // namespace

bool IsPageFileName(std::string_view file_name) {
  if (file_name == kIndexFileName) return true;
  for (const BulletinKind* kind : AllBulletinKinds()) {
    if (file_name == kind->page_file) return true;
  }
  return false;
}

bool WriteWebPages(RunOutputs& outputs, const ClockReading& when, std::string& failed_path,
                   FileError& error) {
  std::vector<PageLink> links;
  std::string bytes;
  for (OutputEntry& page : outputs.pages()) {
    failed_path = page.path;
    if (page.role == OutputRole::kIndexPage) {
      if (!page.file->ReplaceWith(IndexPage(links, when), error)) return false;
      continue;
    }
    const std::string_view name = page.bulletin->name;
    if (!ReadWholeFile(outputs.Bulletin(*page.bulletin).path, bytes, error) ||
        !page.file->ReplaceWith(BulletinPage(bytes, name), error)) {
      return false;
    }
    links.push_back({name, page.bulletin->page_file});
  }
  failed_path.clear();
  return true;
}

}  // namespace vexal
