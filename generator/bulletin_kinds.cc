/*
 * Holds the constant table of the bulletins and finds where a configuration names each one's path.
 * An entry stores its path as a pointer to member, not as text, so one table serves any
 * configuration: PathIn applies that pointer to the record, period block or FIVES block it is
 * given. The log texts come first because the entries point at them, and AllBulletinKinds hands
 * out the entries' addresses. All of it is constant, so no call has to come before another.
 */
#include "generator/bulletin_kinds.h"

#include "generator/periods/snapshot_dates.h"

namespace vexal {
namespace {

// The one error line without "* ERROR: " in front, unlike its APEX and DREGS
// neighbours: kept, because scripts that watch the log already match it.
constexpr char kLogTallyOpen[] = "Can't open file %s for text write!\n";

// The milestone lines. DREGS' begin line keeps an old spelling mistake
// ("bulleting"), because boards and their scripts already look for it.
constexpr char kApexBegins[] = "* APEX bulletin is now being written\n";
constexpr char kApexDone[] = "* APEX bulletin has been created\n";
constexpr char kDregsBegins[] = "* DREGS bulleting is now being written\n";
constexpr char kDregsDone[] = "* DREGS bulletin has been created\n";
constexpr char kTallyBegins[] = "* TALLY bulletin is now being written\n";
constexpr char kTallyDone[] = "* TALLY bulletin has been created\n";
constexpr char kWeekBegins[] = "* WEEK bulletin is now being written\n";
constexpr char kWeekDone[] = "* WEEK bulletin has been created\n";
constexpr char kMonthBegins[] = "* MONTH bulletin is now being written\n";
constexpr char kMonthDone[] = "* MONTH bulletin has been created\n";
constexpr char kFivesBegins[] = "* FIVES bulletin is now being written\n";
constexpr char kFivesDone[] = "* FIVES bulletin has been created\n";
constexpr char kWeekFivesBegins[] = "* WEEK FIVES bulletin is now being written\n";
constexpr char kWeekFivesDone[] = "* WEEK FIVES bulletin has been created\n";
constexpr char kMonthFivesBegins[] = "* MONTH FIVES bulletin is now being written\n";
constexpr char kMonthFivesDone[] = "* MONTH FIVES bulletin has been created\n";

}  // namespace

// constinit makes the compiler refuse an entry that would need code at start-up, so static
// initialisers in other files can read the table in any order. The external linkage comes from the
// extern declarations in the header; a const at namespace scope would otherwise be local to this
// file. The designated initialisers must keep the order of the members in BulletinKind.
constinit const BulletinKind kApex = {.name = "APEX",
                                      .page_file = "apex.html",
                                      .path = &Confrec::toplistfile,
                                      .open_log = kLogBulletinOpen,
                                      .begins = kApexBegins,
                                      .done = kApexDone,
                                      .period_days = std::nullopt,
                                      .list_layout = &kApexLayout};
constinit const BulletinKind kDregs = {.name = "DREGS",
                                       .page_file = "dregs.html",
                                       .path = &Confrec::bottomlistfile,
                                       .open_log = kLogBulletinOpen,
                                       .begins = kDregsBegins,
                                       .done = kDregsDone,
                                       .period_days = std::nullopt,
                                       .list_layout = &kDregsLayout};
// TALLY has an open line of its own and no list layout, so code that takes an entry's layout must
// test it for null first.
constinit const BulletinKind kTally = {.name = "TALLY",
                                       .page_file = "tally.html",
                                       .path = &Confrec::statsfile,
                                       .open_log = kLogTallyOpen,
                                       .begins = kTallyBegins,
                                       .done = kTallyDone,
                                       .period_days = std::nullopt,
                                       .list_layout = nullptr};
// The path comes from the period block here, not from the main record, and the type of the pointer
// alone tells PathIn so. WEEK FIVES uses the same constant for its days, so the two bulletins
// cover periods of one length.
constinit const BulletinKind kWeek = {.name = "WEEK",
                                      .page_file = "week.html",
                                      .path = &PeriodBlock::weeklistfile,
                                      .open_log = kLogBulletinOpen,
                                      .begins = kWeekBegins,
                                      .done = kWeekDone,
                                      .period_days = kWeekDays,
                                      .list_layout = &kWeekLayout};
constinit const BulletinKind kMonth = {.name = "MONTH",
                                       .page_file = "month.html",
                                       .path = &PeriodBlock::monthlistfile,
                                       .open_log = kLogBulletinOpen,
                                       .begins = kMonthBegins,
                                       .done = kMonthDone,
                                       .period_days = kMonthDays,
                                       .list_layout = &kMonthLayout};
constinit const BulletinKind kFives = {.name = "FIVES",
                                       .page_file = "fives.html",
                                       .path = &FivesBlock::fivesfile,
                                       .open_log = kLogBulletinOpen,
                                       .begins = kFivesBegins,
                                       .done = kFivesDone,
                                       .period_days = std::nullopt,
                                       .list_layout = nullptr};
// A period and a list layout are independent: this entry has days but a null layout, while APEX
// has a layout and no days. Neither field can stand in for the other when a case is chosen.
constinit const BulletinKind kWeekFives = {.name = "WEEK FIVES",
                                           .page_file = "weekfives.html",
                                           .path = &FivesBlock::weekfivesfile,
                                           .open_log = kLogBulletinOpen,
                                           .begins = kWeekFivesBegins,
                                           .done = kWeekFivesDone,
                                           .period_days = kWeekDays,
                                           .list_layout = nullptr};
constinit const BulletinKind kMonthFives = {.name = "MONTH FIVES",
                                            .page_file = "monthfives.html",
                                            .path = &FivesBlock::monthfivesfile,
                                            .open_log = kLogBulletinOpen,
                                            .begins = kMonthFivesBegins,
                                            .done = kMonthFivesDone,
                                            .period_days = kMonthDays,
                                            .list_layout = nullptr};

namespace {

// A new bulletin needs a place here as well as its definition above, or whatever walks
// AllBulletinKinds passes over it.
const BulletinKind* const kAllBulletins[] = {&kApex,  &kDregs, &kTally,     &kWeek,
                                             &kMonth, &kFives, &kWeekFives, &kMonthFives};

}  // namespace

std::string_view BulletinKind::PathIn(const Confrec& record, const PeriodBlock& periods,
                                      const FivesBlock& fives) const {
  // get_if gives null unless the variant holds this very type. In `record.**field` the inner star
  // reads the pointer to member out of the variant and `.*` applies it: for kApex the result is
  // the text of record.toplistfile.
  if (const auto* field = std::get_if<PathField Confrec::*>(&path)) {
    return FieldText(record.**field);
  }
  if (const auto* field = std::get_if<PathField PeriodBlock::*>(&path)) {
    return FieldText(periods.**field);
  }
  // The two tests above leave only the FIVES block. A fourth type in BulletinPathField would need
  // a test of its own, since std::get throws std::bad_variant_access for a type that the variant
  // does not hold.
  return FieldText(fives.*std::get<PathField FivesBlock::*>(path));
}

std::span<const BulletinKind* const> AllBulletinKinds() { return kAllBulletins; }

}  // namespace vexal
