// Runs with all eight bulletins and web pages killed at many moments spread over
// a whole run: every bulletin and every page is either as it was or complete
// and new, whatever moment the kill came at; the next run removes the
// temporary files that the killed runs left (in the bulletins' folder, the
// web folder and the snapshot folder), writes the right lists and starts its
// log block on a line of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_env.h"

namespace vexal::faults {
namespace {

using Clock = std::chrono::steady_clock;

/// Users of distinct figures, shifted by `shift` so that two boards rank them
/// differently.
std::vector<User> Users(int count, int shift) {
  std::vector<User> users;
  for (int i = 0; i < count; ++i) {
    users.push_back({.username = "User " + std::to_string(i),
                     .calls = static_cast<std::uint32_t>((i * 7 + shift) % count + 1 + shift),
                     .msgsleft = static_cast<std::uint32_t>(i % 13)});
  }
  return users;
}

/// The bulletins of the board, their dates masked.
std::vector<std::string> MaskedBulletins(const std::vector<std::string>& paths) {
  std::vector<std::string> texts;
  for (const std::string& path : paths) texts.push_back(MaskDates(ReadFile(path).value_or("")));
  return texts;
}

constexpr const char* kPages[] = {"apex.html",      "dregs.html",      "tally.html",
                                  "week.html",      "month.html",      "fives.html",
                                  "weekfives.html", "monthfives.html", "index.html"};

/// The pages of the web folder `web`, the run's date and time masked.
std::vector<std::string> MaskedPages(const std::string& web) {
  static const std::regex kTime(R"(\d{1,2}\.\d{1,2}\.\d{4}, \d\d\.\d\d)");
  std::vector<std::string> pages;
  for (const char* page : kPages) {
    pages.push_back(
        std::regex_replace(ReadFile(web + "/" + page).value_or("<missing>"), kTime, "#"));
  }
  return pages;
}

std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> temps;
  for (const std::string& name : testing::FileNamesIn(dir)) {
    if (name.find(".vexal-") != std::string::npos || name.ends_with(".tmp")) temps.push_back(name);
  }
  return temps;
}

TEST(KilledRuns, EveryBulletinIsOldOrNewAndTheNextRunCleansUp) {
  constexpr int kUsers = 3000;  // a run of some milliseconds: many moments to stop it at
  constexpr int kKills = 40;
  TempDir dir;
  Board board(dir);
  board.config.userstoshow = 20;
  const std::vector<std::string> paths = {board.apex_path,           board.dregs_path,
                                          board.tally_path,          dir.File("week.ans"),
                                          dir.File("month.ans"),     dir.File("fives.ans"),
                                          dir.File("weekfives.ans"), dir.File("monthfives.ans")};
  const std::string web = dir.File("web");
  board.periods = testing::PeriodPaths{paths[3], paths[4], dir.File("snapshots")};
  board.web_folder = web;
  board.fives = testing::FivesPaths{paths[5], paths[6], paths[7]};
  board.WriteConfig();

  // Yesterday's bulletins (and the day's snapshot, which every later run of
  // the day compares with), then the board of today, written whole once.
  board.WriteUsers(Users(kUsers, 0));
  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  std::vector<std::string> old_texts;
  for (const std::string& path : paths) old_texts.push_back(ReadFile(path).value_or(""));
  const std::vector<std::string> old_pages = MaskedPages(web);
  std::vector<std::string> old_page_bytes;
  for (const char* page : kPages) old_page_bytes.push_back(ReadFile(web + "/" + page).value_or(""));
  board.WriteUsers(Users(kUsers, 1));
  const auto start = Clock::now();
  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  const auto run_length = Clock::now() - start;
  const std::vector<std::string> new_texts = MaskedBulletins(paths);
  const std::vector<std::string> new_pages = MaskedPages(web);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_NE(MaskDates(old_texts[i]), new_texts[i]) << paths[i] << ": the boards must differ";
  }

  int killed = 0;
  int left_some_old = 0;  // runs killed before their last bulletin was replaced
  int left_some_new = 0;  // runs killed after their first bulletin was replaced
  // On a crowded machine the moments shift: the rounds go on until kills
  // have met runs both before and after they replaced a bulletin.
  for (int k = 0; k < kKills || ((left_some_old == 0 || left_some_new == 0) && k < 5 * kKills);
       ++k) {
    for (std::size_t i = 0; i < paths.size(); ++i) WriteFile(paths[i], old_texts[i]);
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
      WriteFile(web + "/" + kPages[i], old_page_bytes[i]);
    }
    // From the start of the run to a little past its end.
    const auto delay = run_length * (k % kKills * 12 / 10) / kKills;
    Child run({board.program, board.config_path});
    std::this_thread::sleep_for(delay);
    ::kill(run.pid(), SIGKILL);
    if (run.Wait() == 128 + SIGKILL) ++killed;
    bool some_old = false;
    bool some_new = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i] + " after a kill at " +
                   std::to_string(std::chrono::duration<double, std::milli>(delay).count()) +
                   " ms");
      const std::string now = ReadFile(paths[i]).value_or("<missing>");
      EXPECT_TRUE(now == old_texts[i] || MaskDates(now) == new_texts[i])
          << "neither old nor new: " << now.size() << " bytes";
      some_old = some_old || now == old_texts[i];
      some_new = some_new || MaskDates(now) == new_texts[i];
    }
    const std::vector<std::string> pages = MaskedPages(web);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_TRUE(pages[i] == old_pages[i] || pages[i] == new_pages[i])
          << "page " << i << " neither old nor new: " << pages[i].size() << " bytes";
    }
    left_some_old += some_old;
    left_some_new += some_new;
  }
  // The kills met the runs before, while and after they wrote.
  EXPECT_GT(killed, 0);
  EXPECT_GT(left_some_old, 0);
  EXPECT_GT(left_some_new, 0);

  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  for (const std::string& folder : {dir.path(), web, dir.File("snapshots")}) {
    EXPECT_EQ(TempFilesIn(folder), std::vector<std::string>{}) << folder;
  }
  EXPECT_EQ(MaskedBulletins(paths), new_texts);
  EXPECT_EQ(MaskedPages(web), new_pages);
  // Every block of the log starts on a line of its own, torn lines or not.
  const std::string log = ReadFile(board.log_path).value_or("");
  for (std::size_t at = 0; (at = log.find("--------------------  ", at)) != std::string::npos;
       at += 1) {
    EXPECT_TRUE(at == 0 || log.compare(at - 2, 2, "\r\n") == 0) << "a block at byte " << at;
  }
}

}  // namespace
}  // namespace vexal::faults
