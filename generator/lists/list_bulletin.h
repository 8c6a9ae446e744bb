// The two list bulletins, APEX (most points first) and DREGS (fewest first):
// what their selection (list_selection.h) and their writer (list_writer.h)
// share, and BuildList, which writes a list from what its selection kept.
//
// Every list is made from the run's one reading of the user file: the
// selection is offered each record as it is read, and the bulletin is written
// afterwards. So each list is one consistent picture of the board, whatever
// the board does to the file during the run, and both lists and the TALLY
// show the same records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/clock.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/text_out.h"

namespace vexal {

enum class ListBulletin { kApex, kDregs };

/// The one personal name that the DREGS list never shows.
inline constexpr std::string_view kDregsBuiltinName = "Ilse Marrow";

/// Whether `list` passes over a record named kDregsBuiltinName (in any case)
/// before its exclusion test: DREGS does, counting it in its total only.
constexpr bool skips_builtin_name(ListBulletin list) { return list == ListBulletin::kDregs; }

/// A list's counters of the reading: the records it was offered, and those
/// whose name equals an excluded name. They are 32-bit counters that wrap
/// rather than overflow; the bulletins print them as signed numbers.
struct ListCounts {
  std::uint32_t total = 0;
  std::uint32_t rejected = 0;
};

/// What a list's row shows of a chosen user. The figures are printed
/// unsigned, and one wider than its column is written whole.
struct ListRow {
  std::array<char, kOlderUsernameWidth> name_bytes{};
  std::size_t name_size = 0;
  UserFigures figures;
  std::int32_t points = 0;

  std::string_view name() const { return {name_bytes.data(), name_size}; }
  void set_name(std::string_view name);
};

/// The row of `user`, whose points are `points`.
ListRow RowOf(const Userrec& user, std::int32_t points);

class ListSelection;
struct ListLayout;
struct PeriodTotals;

/// Where a list bulletin is written, and the configuration and colours it is
/// written with.
struct ListOutput {
  const Confrec& config;
  const BulletinColors& colors;
  TextOut& bulletin;
  TextOut& log;  // the run log, which gets the list's progress lines
  UserrecLayout records = UserrecLayout::kOlder;  // the layout the rows come from
};

/// Writes the list that `selection` kept: header, rows and footer to
/// `out.bulletin`, and the list's progress lines to `out.log`. The log tells the
/// progress as a row counter: "usercounter=0" first, then "User added to
/// bulletin" and the next count for each row. A `userstoshow` of 0 or less
/// writes the footer alone. The totals line shows the selection's counters and
/// the date and time `when`. The rows are spaced for `out.records`, the
/// layout of the user file they come from (see WriteListRow).
void BuildList(const ListSelection& selection, const ClockReading& when, const ListOutput& out);

/// Writes a period list (WEEK or MONTH, by `layout`) that `selection` kept, as
/// BuildList writes APEX, with the totals line of `totals`.
void BuildPeriodList(const ListSelection& selection, const ListLayout& layout,
                     const PeriodTotals& totals, const ListOutput& out);

}  // namespace vexal
