#include "generator/ranked_list.h"

#include <limits>

#include "generator/points.h"

namespace vexal {
namespace {

constexpr char kUserstoshowLine[] = "confrec.userstoshow=%d\n";
constexpr char kUsercounterLine[] = "usercounter=%d\n";
constexpr char kUserAdded[] = "User added to bulletin\n";

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

RankedChoice::RankedChoice(ListBulletin list)
    : list_(list), limitpoints_(list == ListBulletin::kApex ? kMax : kMin + 1) {}

void RankedChoice::BeginPass() {
  bestpoints_ = list_ == ListBulletin::kApex ? kMin : kMax;
  chosen_ = false;
}

void BuildList(UserScan& scan, const ListLayout& layout, const Confrec& config,
               const BulletinColors& colors, const ClockReading& when, TextOut& bulletin,
               TextOut& log) {
  const Exclusions excluded(config);
  const Weights weights = WeightsOf(config);
  const std::string_view builtin = kDregsBuiltinName;
  const std::string_view* skipped = layout.skips_builtin_name ? &builtin : nullptr;

  log.Printf(kUserstoshowLine, config.userstoshow);
  RankedChoice choice(layout.list);
  ListRow row;
  int usercounter = 0;
  for (;;) {
    log.Printf(kUsercounterLine, usercounter);
    if (usercounter >= config.userstoshow) break;
    choice.BeginPass();
    row.points = 0;
    PassCounts counts = scan.Pass(excluded, skipped, [&](const Userrec& user) {
      Points p = PointsOf(user, weights);
      if (!choice.Offer(p.points)) return;
      row.set_name(user.username);
      row.calls = user.calls;
      row.filesdown = user.filesdown;
      row.kbdown = p.kbdown;
      row.filesup = user.filesup;
      row.kbup = p.kbup;
      row.msgsleft = user.msgsleft;
      row.points = p.points;
    });
    if (usercounter == 0) {
      WriteListHeader(bulletin, layout, colors, counts, when);
      log.Write(layout.header_written);
    }
    if (!choice.chosen()) break;
    ++usercounter;
    WriteListRow(bulletin, layout, colors, usercounter, row);
    choice.Accept();
    log.Write(kUserAdded);
  }
  WriteListFooter(bulletin, config, colors);
  log.Write(layout.footer_written);
}

}  // namespace vexal
