// The web folder: where a run puts its bulletins as web pages (see
// web_page.h) after it has written them. Each page is written whole under a
// temporary name and renamed into place (see temp_file.h), so a web server
// never serves half a page and a page that cannot be written leaves the old
// one as it was. The pages are not flushed to disk: the next run writes them
// anew. The folder is made (one level, mode 0755 before the umask)
// when it does not exist. Nothing else in it is touched.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/file_open.h"
#include "generator/clock.h"

namespace vexal {

/// A bulletin that the run wrote: its name ("APEX") and the path it was
/// written to.
struct WrittenBulletin {
  std::string_view name;
  std::string path;
};

/// The file name of the page of the bulletin `name`: "apex.html" for "APEX".
std::string PageFileName(std::string_view name);

/// Reads each of `bulletins` back from its file (one that is no regular file,
/// a device, as empty) and writes its page into the
/// folder `folder`, in their order, then index.html, which links them and
/// shows `when`, the date and time of the run. Returns false at the first
/// page that cannot be written, with `failed_path` (the page's path: the
/// folder as given, a "/" unless it ends in one, and the file name) and
/// `error` set; the pages before it are in place, the ones after it are as
/// they were. A folder that cannot be made or opened fails at the first page.
bool WriteWebPages(const std::string& folder, std::span<const WrittenBulletin> bulletins,
                   const ClockReading& when, std::string& failed_path, FileError& error);

}  // namespace vexal
