/*
 * Turns one pass over the users into a finished list bulletin. The scan hands users to a callback,
 * the selection decides on points alone whether a row is due, and only then are the user's figures
 * copied. Afterwards the selection gives its rows back, best first, for numbering and writing.
 */
#include "generator/ranked_list.h"

#include <string>

#include "common/text_format.h"
#include "generator/list_selection.h"
#include "generator/points.h"

namespace vexal {
namespace {

constexpr char kUserstoshowLine[] = "confrec.userstoshow=%d\n";
constexpr char kUsercounterLine[] = "usercounter=%d\n";
constexpr char kUserAdded[] = "User added to bulletin\n";

}  // namespace

void BuildList(UserScan& scan, const ListLayout& layout, const Confrec& config,
               const BulletinColors& colors, const ClockReading& when, TextOut& bulletin,
               TextOut& log) {
  log.Printf(kUserstoshowLine, config.userstoshow);
  log.Printf(kUsercounterLine, 0);
  if (config.userstoshow > 0) {
    const Exclusions excluded(config);
    const Weights weights = WeightsOf(config);
    const std::string_view builtin = kDregsBuiltinName;
    // Null when the layout does not skip the name; otherwise it points at the local above, which
    // outlives the pass.
    const std::string_view* skipped = layout.skips_builtin_name ? &builtin : nullptr;

    ListSelection selection(layout.list, config.userstoshow);
    PassCounts counts = scan.Pass(excluded, skipped, [&](const Userrec& user) {
      Points p = PointsOf(user, weights);
      if (!selection.Wants(p.points)) return;
      ListRow* row = selection.Place(p.points);
      // A null row means the user is not kept, even after Wants said yes.
      if (row == nullptr) return;
      row->set_name(user.username.text());
      row->calls = user.calls;
      row->filesdown = user.filesdown;
      row->kbdown = p.kbdown;
      row->filesup = user.filesup;
      row->kbup = p.kbup;
      row->msgsleft = user.msgsleft;
      row->points = p.points;
    });
    // The header takes the counts that the pass returns, so it cannot be written sooner.
    WriteListHeader(bulletin, layout, colors, counts, when);
    log.Write(layout.header_written);

    // The rows are written in one burst after the pass, so their log lines go
    // to the log in one write rather than one write per line.
    std::string progress;
    int usercounter = 0;
    selection.ForEachBestFirst([&](const ListRow& row) {
      // Counting up before writing numbers the best row 1; three rows log 1, 2 and 3.
      ++usercounter;
      WriteListRow(bulletin, layout, colors, usercounter, row);
      progress += kUserAdded;
      AppendFormat(progress, kUsercounterLine, usercounter);
    });
    log.Write(progress);
  }
  WriteListFooter(bulletin, config, colors);
  log.Write(layout.footer_written);
}

}  // namespace vexal
