// The bulletin table: each bulletin's path field, web page, period and log
// lines, and the order in which a run writes them.
#include "generator/bulletin_kinds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexal {
namespace {

// Rows are checked against the global kinds themselves, field by field, and their order then
// serves as the expected order of a run. A new bulletin kind therefore needs a row here, at the
// place where a run writes it.
TEST(BulletinKinds, EachBulletinItsPathPagePeriodAndLogLines) {
  // Every path field of the configuration holds a text of its own, so that a
  // bulletin that reads another's field is caught.
  Confrec record;
  // The texts only have to differ from one another: PathIn returns the field's text and nothing
  // opens it as a path.
  SetFieldText(record.toplistfile, "apex path");
  SetFieldText(record.bottomlistfile, "dregs path");
  SetFieldText(record.statsfile, "tally path");
  // No row expects this text, nor the snapshot folder's below. Both stand beside real bulletin
  // paths so that a kind that picks a neighbouring field returns a text that fits no bulletin.
  SetFieldText(record.userfile, "user file");
  PeriodBlock periods;
  SetFieldText(periods.weeklistfile, "week path");
  SetFieldText(periods.monthlistfile, "month path");
  SetFieldText(periods.snapshotdir, "snapshots");
  FivesBlock fives;
  SetFieldText(fives.fivesfile, "fives path");
  SetFieldText(fives.weekfivesfile, "week fives path");
  SetFieldText(fives.monthfivesfile, "month fives path");

  const struct {
    // A reference, so that the row keeps the address of the global kind; a copy would have an
    // address of its own and fail the pointer comparison at the end.
    const BulletinKind& kind;
    const char* name;
    const char* path;
    const char* page;
    std::optional<int> days;
    const char* begins;
    const char* done;
    // A format with one %s for the path. TALLY's has no "* ERROR: " in front, unlike the other
    // seven.
    const char* open_log;
  } cases[] = {
      {kApex, "APEX", "apex path", "apex.html", std::nullopt,
       "* APEX bulletin is now being written\n", "* APEX bulletin has been created\n",
       "* ERROR: Can't open file %s for text write!\n"},
      {kDregs, "DREGS", "dregs path", "dregs.html", std::nullopt,
       "* DREGS bulleting is now being written\n", "* DREGS bulletin has been created\n",
       "* ERROR: Can't open file %s for text write!\n"},
      {kTally, "TALLY", "tally path", "tally.html", std::nullopt,
       "* TALLY bulletin is now being written\n", "* TALLY bulletin has been created\n",
       "Can't open file %s for text write!\n"},
      {kWeek, "WEEK", "week path", "week.html", 7, "* WEEK bulletin is now being written\n",
       "* WEEK bulletin has been created\n", "* ERROR: Can't open file %s for text write!\n"},
      {kMonth, "MONTH", "month path", "month.html", 30, "* MONTH bulletin is now being written\n",
       "* MONTH bulletin has been created\n", "* ERROR: Can't open file %s for text write!\n"},
      {kFives, "FIVES", "fives path", "fives.html", std::nullopt,
       "* FIVES bulletin is now being written\n", "* FIVES bulletin has been created\n",
       "* ERROR: Can't open file %s for text write!\n"},
      {kWeekFives, "WEEK FIVES", "week fives path", "weekfives.html", 7,
       "* WEEK FIVES bulletin is now being written\n", "* WEEK FIVES bulletin has been created\n",
       "* ERROR: Can't open file %s for text write!\n"},
      {kMonthFives, "MONTH FIVES", "month fives path", "monthfives.html", 30,
       "* MONTH FIVES bulletin is now being written\n", "* MONTH FIVES bulletin has been created\n",
       "* ERROR: Can't open file %s for text write!\n"},
  };
  // Filled in row order, so moving a row changes the order that the last check demands.
  std::vector<const BulletinKind*> order;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    order.push_back(&c.kind);
    EXPECT_STREQ(c.kind.name, c.name);
    EXPECT_EQ(c.kind.PathIn(record, periods, fives), c.path);
    EXPECT_STREQ(c.kind.page_file, c.page);
    // Both sides are optionals: a kind without a period must hold nullopt, and a period of 0 days
    // would not compare equal to it.
    EXPECT_EQ(c.kind.period_days, c.days);
    EXPECT_STREQ(c.kind.begins, c.begins);
    EXPECT_STREQ(c.kind.done, c.done);
    EXPECT_STREQ(c.kind.open_log, c.open_log);
  }
  // Copied into a vector because std::span has no operator==. The comparison covers the length
  // too, so a kind listed there without a row here fails.
  const std::span<const BulletinKind* const> all = AllBulletinKinds();
  EXPECT_EQ(std::vector<const BulletinKind*>(all.begin(), all.end()), order)
      << "the order in which a run writes them";
}

}  // namespace
}  // namespace vexal
