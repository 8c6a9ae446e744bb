// The web folder: where a run puts its bulletins as web pages (see
// web_page.h) after it has written them. The run holds every page with its
// bulletins before it writes anything (run_steps.h); here each page is then
// written whole and put in place through the file layer (replaced_file.h),
// so a web server never serves half a page and a page that cannot be written
// leaves the old one as it was. The pages are not flushed to disk: the next
// run writes them anew. Nothing else in the folder is touched, but for the
// temporary files of killed runs.
#pragma once

#include <string>
#include <string_view>

#include "common/file_error.h"
#include "generator/clock.h"
#include "generator/run_outputs.h"

namespace vexal {

/// The file name of the index page.
inline constexpr char kIndexFileName[] = "index.html";

/// Whether `file_name` is the name of a page that a run writes: a bulletin's
/// of the table, or the index page's.
bool IsPageFileName(std::string_view file_name);

/// Reads each bulletin of `outputs` back from its file (one that is no
/// regular file, a device, as empty) and writes its page, held in `outputs`,
/// in their order, then the index page, which links them and shows `when`,
/// the date and time of the run. Returns false at the first page that cannot
/// be written, with `failed_path` (the page's path: the folder as given, a
/// "/" unless it ends in one, and the file name) and `error` set; the pages
/// before it are in place, the ones after it are as they were.
bool WriteWebPages(RunOutputs& outputs, const ClockReading& when, std::string& failed_path,
                   FileError& error);

}  // namespace vexal
