#include "generator/bulletin_kinds.h"

#include <algorithm>
#include <iterator>

#include "generator/periods/snapshot_dates.h"

namespace vexal {
namespace {

// The one error line without "* ERROR: " in front, unlike its APEX and DREGS
// neighbours: kept, because scripts that watch the log already match it.
constexpr char kLogTallyOpen[] = "Can't open file %s for text write!\n";

constexpr char kWeekBegins[] = "* WEEK bulletin is now being written\n";
constexpr char kWeekDone[] = "* WEEK bulletin has been created\n";
constexpr char kMonthBegins[] = "* MONTH bulletin is now being written\n";
constexpr char kMonthDone[] = "* MONTH bulletin has been created\n";

const PeriodKind kWeekPeriod = {&kWeekLayout, kWeekDays, kWeekBegins, kWeekDone};
const PeriodKind kMonthPeriod = {&kMonthLayout, kMonthDays, kMonthBegins, kMonthDone};

}  // namespace

const BulletinKind kApex = {"APEX", &Confrec::toplistfile, nullptr, kLogBulletinOpen, nullptr};
const BulletinKind kDregs = {"DREGS", &Confrec::bottomlistfile, nullptr, kLogBulletinOpen, nullptr};
const BulletinKind kTally = {"TALLY", &Confrec::statsfile, nullptr, kLogTallyOpen, nullptr};
const BulletinKind kWeek = {"WEEK", nullptr, &PeriodBlock::weeklistfile, kLogBulletinOpen,
                            &kWeekPeriod};
const BulletinKind kMonth = {"MONTH", nullptr, &PeriodBlock::monthlistfile, kLogBulletinOpen,
                             &kMonthPeriod};

namespace {

const BulletinKind* const kAllBulletins[] = {&kApex, &kDregs, &kTally, &kWeek, &kMonth};

}  // namespace

std::span<const BulletinKind* const> AllBulletinKinds() { return kAllBulletins; }

bool NamesAPeriodBulletin(const PeriodBlock& periods) {
  return std::any_of(std::begin(kAllBulletins), std::end(kAllBulletins),
                     [&](const BulletinKind* kind) {
                       return kind->period != nullptr && !kind->PathIn({}, periods).empty();
                     });
}

}  // namespace vexal
