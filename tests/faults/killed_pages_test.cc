// Runs with a web folder killed just before they rename a page into place:
// every page is then as it was or complete and new, and the next run leaves
// no temporary file in the web folder, where a web server would serve it.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"
#include "tests/faults/traced_run.h"

namespace vexal::faults {
namespace {

constexpr const char* kPages[] = {"apex.html", "dregs.html", "tally.html",
                                  "week.html", "month.html", "index.html"};

/// `page` with the dates and times of the run masked, so that the pages of
/// runs made in different minutes compare equal.
std::string MaskRunTime(const std::string& page) {
  static const std::regex kTime(R"(\d{1,2}\.\d{1,2}\.\d{4}, \d\d\.\d\d)");
  return std::regex_replace(page, kTime, "#");
}

std::map<std::string, std::string> Pages(const std::string& web) {
  std::map<std::string, std::string> pages;
  for (const char* page : kPages) pages[page] = ReadFile(web + "/" + page).value_or("<missing>");
  return pages;
}

std::vector<std::string> TemporariesIn(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : testing::FileNamesIn(dir)) {
    if (name.find(".vexal-") != std::string::npos || name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

TEST(KilledPages, AKillBeforeAPagesRenameLeavesEveryPageOldOrNew) {
  TempDir dir;
  Board board(dir);
  board.periods = testing::PeriodPaths{
      .week = dir.File("week.ans"), .month = dir.File("month.ans"), .snapshots = dir.File("snaps")};
  const std::string web = dir.File("web");
  board.web_folder = web;
  board.WriteConfig();
  board.WriteUsers(
      std::vector<User>{{.username = "Ann", .calls = 5}, {.username = "Bob", .calls = 2}});
  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  std::map<std::string, std::string> new_pages;
  std::map<std::string, std::string> old_pages;
  for (const auto& [name, page] : Pages(web)) {
    new_pages[name] = MaskRunTime(page);
    old_pages[name] = "<p>yesterday's " + name + "</p>\n";
  }

  for (std::size_t killed_at = 0; killed_at < std::size(kPages); ++killed_at) {
    const std::string target = web + "/" + kPages[killed_at];
    SCOPED_TRACE("killed before the rename to " + target);
    for (const auto& [name, page] : old_pages) WriteFile(web + "/" + name, page);
    {
      TracedRun run({board.program, board.config_path});
      if (!run.refusal().empty()) GTEST_SKIP() << run.refusal();
      ASSERT_TRUE(run.StopBeforeRenameTo(target)) << run.refusal();
      ::kill(run.pid(), SIGKILL);
      EXPECT_EQ(run.Finish(), 128 + SIGKILL);
    }
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
      const std::string now = ReadFile(web + "/" + kPages[i]).value_or("<missing>");
      if (i < killed_at) {
        EXPECT_EQ(MaskRunTime(now), new_pages.at(kPages[i])) << kPages[i] << " is not new";
      } else {
        EXPECT_EQ(now, old_pages.at(kPages[i])) << kPages[i] << " is not old";
      }
    }
    RunResult next = RunProgram({board.program, board.config_path});
    EXPECT_EQ(next.exit_code, 0) << next.output << next.errors;
    EXPECT_EQ(TemporariesIn(web), std::vector<std::string>{});
    for (const auto& [name, page] : Pages(web))
      EXPECT_EQ(MaskRunTime(page), new_pages.at(name)) << name;
  }
}

}  // namespace
}  // namespace vexal::faults
