#include "generator/web/web_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "common/path.h"
#include "common/unique_fd.h"
#include "generator/temp_file.h"
#include "generator/web/web_page.h"

namespace vexal {
namespace {

constexpr std::string_view kPageSuffix = ".html";
constexpr char kIndexFileName[] = "index.html";
// Every run writes the pages anew, so they are not flushed to disk: a crash of
// the machine costs at most the pages of that run, and a run on a disk costs
// a few milliseconds less for each page.
constexpr TempFile::Durability kPageDurability = TempFile::Durability::kReplacedOnly;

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

std::string PageFileName(std::string_view name) {
  std::string file;
  for (char c : name) file += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  file += kPageSuffix;
  return file;
}

bool WriteWebPages(const std::string& folder, std::span<const WrittenBulletin> bulletins,
                   const ClockReading& when, std::string& failed_path, FileError& error) {
  std::vector<PageLink> links;
  for (const WrittenBulletin& bulletin : bulletins) {
    links.push_back({bulletin.name, PageFileName(bulletin.name)});
  }
  failed_path = PathInFolder(folder, links.empty() ? kIndexFileName : links.front().file);
  UniqueFd dir;
  if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) {
    dir = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!dir) {
    error = FileError::FromErrno();
    return false;
  }
  std::string bytes;
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    failed_path = PathInFolder(folder, links[i].file);
    if (!ReadWholeFile(bulletins[i].path, bytes, error)) return false;
    TempFile page(dir.get(), links[i].file);
    if (!page.Commit(BulletinPage(bytes, bulletins[i].name), kPageDurability, error)) {
      return false;
    }
  }
  failed_path = PathInFolder(folder, kIndexFileName);
  TempFile index(dir.get(), kIndexFileName);
  if (!index.Commit(IndexPage(links, when), kPageDurability, error)) return false;
  failed_path.clear();
  return true;
}

}  // namespace vexal
