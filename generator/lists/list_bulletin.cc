/*
 * Turns the rows a selection kept into a bulletin and its log lines. BuildList and BuildPeriodList
 * each bind their own header writer in a callback and hand over to WriteList, which writes header,
 * rows and footer in that order. The selection's rows are read as they stand, so the reading must
 * be finished first.
 */
#include "generator/lists/list_bulletin.h"

#include <algorithm>
#include <string>

#include "common/text_format.h"
#include "generator/lists/list_selection.h"
#include "generator/lists/list_writer.h"

namespace vexal {
namespace {

constexpr char kUserstoshowLine[] = "confrec.userstoshow=%d\n";
constexpr char kUsercounterLine[] = "usercounter=%d\n";
constexpr char kUserAdded[] = "User added to bulletin\n";

/// The list of `layout` that `selection` kept, its header written by
/// `write_header`.
template <typename WriteHeader>
void WriteList(const ListSelection& selection, const ListLayout& layout, const Confrec& config,
               const BulletinColors& colors, WriteHeader&& write_header, UserrecLayout records,
               TextOut& bulletin, TextOut& log) {
  log.Printf(kUserstoshowLine, config.userstoshow);
  log.Printf(kUsercounterLine, 0);
  // Tests the configured count, not the rows kept: a positive count with an empty selection still
  // writes the header, then the footer.
  if (config.userstoshow > 0) {
    write_header();
    log.Write(layout.header_written);
    // The rows are written in one burst, so their log lines go to the log in
    // one write rather than one write per line.
    std::string progress;
    int usercounter = 0;
    selection.ForEachBestFirst([&](const ListRow& row) {
      // Raised before use, so ranks start at 1; two rows log the counts 0, 1 and 2.
      ++usercounter;
      WriteListRow(bulletin, layout, colors, usercounter, row, records);
      progress += kUserAdded;
      AppendFormat(progress, kUsercounterLine, usercounter);
    });
    log.Write(progress);
  }
  WriteListFooter(bulletin, config, colors);
  log.Write(layout.footer_written);
}

}  // namespace

void ListRow::set_name(std::string_view name) {
  // A name longer than the array is cut to fit. No NUL is added, so name_size alone tells name()
  // where the text ends.
  name_size = std::min(name.size(), name_bytes.size());
  std::copy_n(name.data(), name_size, name_bytes.data());
}

ListRow RowOf(const Userrec& user, std::int32_t points) {
  ListRow row;
  row.set_name(user.username);
  row.figures = user.figures;
  row.points = points;
  return row;
}

void BuildList(const ListSelection& selection, const ClockReading& when, const ListOutput& out) {
  const ListLayout& layout = ListLayoutOf(selection.list());
  WriteList(
      selection, layout, out.config, out.colors,
      [&] { WriteListHeader(out.bulletin, layout, out.colors, selection.counts(), when); },
      out.records, out.bulletin, out.log);
}

void BuildPeriodList(const ListSelection& selection, const ListLayout& layout,
                     const PeriodTotals& totals, const ListOutput& out) {
  WriteList(
      selection, layout, out.config, out.colors,
      [&] { WritePeriodListHeader(out.bulletin, layout, out.colors, totals); }, out.records,
      out.bulletin, out.log);
}

}  // namespace vexal
