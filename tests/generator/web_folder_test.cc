// The web pages of a run: written into the web folder after the bulletins,
// each replaced whole, the index linking the pages of the bulletins written,
// a user's name never markup, and the writer naming a page that cannot be
// written. The paths a run refuses for a page or a web folder are cases of
// the one failure table (tests/faults/generator_failures_test.cc).
#include "generator/web/web_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "generator/run.h"
#include "generator/run_steps.h"
#include "tests/support/board.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

/// The board of tests/support in a folder of its own with the web folder
/// "web" in it and, when `periods`, the WEEK and MONTH bulletins, and when
/// `fives` the three FIVES bulletins, run in-process.
struct WebBoard {
  explicit WebBoard(std::initializer_list<testing::User> users, bool periods = false,
                    bool fives = false)
      : board(dir) {
    if (periods) board.periods = {dir.File("week.ans"), dir.File("month.ans"), dir.File("snaps")};
    if (fives) {
      board.fives = {dir.File("fives.ans"), dir.File("weekfives.ans"), dir.File("monthfives.ans")};
    }
    board.web_folder = Web();
    board.WriteConfig();
    board.WriteUsers(std::vector<testing::User>(users));
  }
  std::string Web() const { return dir.File("web"); }
  int Run() {
    testing::RecordedPlatform run(board.log_path, ClockReading{9, 8, 2027, 23, 10});
    const std::vector<std::string> args = {board.config_path};
    const int code = RunGenerator(args, run.platform);
    console = run.console;
    errors = run.errors;
    return code;
  }
  std::string Log() const { return ReadFile(board.log_path).value_or(""); }

  TempDir dir;
  testing::Board board;
  std::string console;
  std::string errors;
};

/// The names of the elements that `page` opens, each once.
std::set<std::string> TagsOf(const std::string& page) {
  std::set<std::string> tags;
  // A closing tag does not match, because its "<" is followed by "/". The "!" lets the doctype
  // count: "<!DOCTYPE html><b></b>" gives "!DOCTYPE" and "b".
  const std::regex tag("<([A-Za-z!][A-Za-z0-9]*)");
  for (std::sregex_iterator it(page.begin(), page.end(), tag), end; it != end; ++it) {
    tags.insert((*it)[1]);
  }
  return tags;
}

TEST(WebFolder, EachBulletinWrittenGetsItsPageAndTheIndexLinksThem) {
  const struct {
    const char* what;
    bool periods, fives;
    std::vector<std::string> pages;
    const char* links;
  } cases[] = {
      {"APEX, DREGS and TALLY",
       false,
       false,
       {"apex.html", "dregs.html", "index.html", "tally.html"},
       "  <a href=\"apex.html\">APEX</a>\n  <a href=\"dregs.html\">DREGS</a>\n"
       "  <a href=\"tally.html\">TALLY</a>\n"},
      {"with WEEK and MONTH",
       true,
       false,
       {"apex.html", "dregs.html", "index.html", "month.html", "tally.html", "week.html"},
       "  <a href=\"apex.html\">APEX</a>\n  <a href=\"dregs.html\">DREGS</a>\n"
       "  <a href=\"tally.html\">TALLY</a>\n  <a href=\"week.html\">WEEK</a>\n"
       "  <a href=\"month.html\">MONTH</a>\n"},
      {"all eight",
       true,
       true,
       {"apex.html", "dregs.html", "fives.html", "index.html", "month.html", "monthfives.html",
        "tally.html", "week.html", "weekfives.html"},
       "  <a href=\"apex.html\">APEX</a>\n  <a href=\"dregs.html\">DREGS</a>\n"
       "  <a href=\"tally.html\">TALLY</a>\n  <a href=\"week.html\">WEEK</a>\n"
       "  <a href=\"month.html\">MONTH</a>\n  <a href=\"fives.html\">FIVES</a>\n"
       "  <a href=\"weekfives.html\">WEEK FIVES</a>\n"
       "  <a href=\"monthfives.html\">MONTH FIVES</a>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebBoard board({testing::UserWithCalls("Ann", 5)}, c.periods, c.fives);
    ASSERT_EQ(board.Run(), kExitSuccess) << board.console << board.Log();
    EXPECT_EQ(testing::FileNamesIn(board.Web()), c.pages);  // no temporary file left
    const std::string index = ReadFile(board.Web() + "/index.html").value_or("");
    EXPECT_NE(index.find(c.links + std::string("\n")), std::string::npos) << index;
    EXPECT_NE(index.find("9.8.2027, 23.10"), std::string::npos) << index;
    // Each page shows its bulletin.
    const std::string apex = ReadFile(board.Web() + "/apex.html").value_or("");
    EXPECT_NE(apex.find("APEX v1.0beta"), std::string::npos) << apex;
    EXPECT_NE(apex.find("Ann"), std::string::npos);
    EXPECT_NE(ReadFile(board.Web() + "/tally.html").value_or("").find("TALLY v1.0beta"),
              std::string::npos);
    if (c.fives) {
      const std::string fives = ReadFile(board.Web() + "/weekfives.html").value_or("");
      EXPECT_NE(fives.find("<title>WEEK FIVES bulletin</title>"), std::string::npos) << fives;
      EXPECT_NE(fives.find("WEEK FIVES v1.0beta"), std::string::npos) << fives;
    }
  }
}

TEST(WebFolder, AUsersNameCannotMakeMarkup) {
  const std::string hostile = "</pre><script>x&lt;<b";  // the 22 bytes that a row shows
  WebBoard board({testing::UserWithCalls(hostile, 9), testing::UserWithCalls("\"'<>&", 3)});
  ASSERT_EQ(board.Run(), kExitSuccess) << board.console;
  // The page's own tags, the link back to the index among them.
  const std::set<std::string> allowed = {"!DOCTYPE", "html", "head", "meta", "title", "style",
                                         "body",     "pre",  "span", "p",    "a"};
  for (const char* name : {"apex.html", "dregs.html"}) {
    SCOPED_TRACE(name);
    const std::string page = ReadFile(board.Web() + "/" + name).value_or("");
    EXPECT_EQ(TagsOf(page), allowed);
    EXPECT_NE(page.find("&lt;/pre&gt;&lt;script&gt;x&amp;lt;&lt;b "), std::string::npos) << page;
    EXPECT_NE(page.find("&quot;'&lt;&gt;&amp;"), std::string::npos) << page;
  }
}

TEST(WebFolder, PagesAreReplacedWholeAndTheFolderIsMade) {
  WebBoard board({testing::UserWithCalls("Ann", 5)});
  ASSERT_EQ(board.Run(), kExitSuccess);
  WriteFile(board.Web() + "/apex.html", std::string(100000, 'x'));  // longer than any page
  WriteFile(board.Web() + "/other.txt", "kept");
  board.board.WriteUsers(std::vector<testing::User>{testing::UserWithCalls("Bob", 7)});
  ASSERT_EQ(board.Run(), kExitSuccess);
  const std::string apex = ReadFile(board.Web() + "/apex.html").value_or("");
  EXPECT_TRUE(apex.ends_with("</html>\n"));
  EXPECT_EQ(apex.find('x' + std::string(50, 'x')), std::string::npos);
  EXPECT_NE(apex.find("Bob"), std::string::npos);
  EXPECT_EQ(apex.find("Ann"), std::string::npos);
  EXPECT_EQ(ReadFile(board.Web() + "/other.txt"), "kept");
}

TEST(WebFolder, WriterNamesThePageThatFailed) {
  TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 10);
  SetFieldText(config.bottomlistfile, dir.File("missing.ans"));
  SetFieldText(config.statsfile, "/dev/null");
  WriteFile(dir.File("apex.ans"), "A\r\n");
  WebBlock web;
  SetFieldText(web.webfolder, dir.File("web"));
  {
    RunOutputs outputs(config, PeriodBlock{}, web, FivesBlock{});
    bool missing = false;
    ASSERT_EQ(HoldWebPages(outputs, BoardFiles{}, StepMode::kRun, missing), std::nullopt);
    std::string failed;
    FileError error;
    EXPECT_FALSE(WriteWebPages(outputs, ClockReading{}, failed, error));
    EXPECT_EQ(failed, dir.File("web") + "/dregs.html");
    EXPECT_EQ(error.Reason(), "No such file or directory");
  }
  // The page before it is in place, the others are not written, and no
  // temporary file is left once the run lets its pages go.
  EXPECT_EQ(testing::FileNamesIn(dir.File("web")), std::vector<std::string>{"apex.html"});
}

TEST(WebFolder, ABulletinWrittenToADeviceHasAnEmptyPage) {
  TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 10);
  for (PathField* field : {&config.toplistfile, &config.bottomlistfile, &config.statsfile}) {
    SetFieldText(*field, "/dev/null");
  }
  WebBlock web;
  SetFieldText(web.webfolder, dir.File("web"));
  RunOutputs outputs(config, PeriodBlock{}, web, FivesBlock{});
  bool missing = false;
  ASSERT_EQ(HoldWebPages(outputs, BoardFiles{}, StepMode::kRun, missing), std::nullopt);
  std::string failed;
  FileError error;
  EXPECT_TRUE(WriteWebPages(outputs, ClockReading{}, failed, error)) << error.Reason();
  const std::string page = ReadFile(dir.File("web/tally.html")).value_or("");
  EXPECT_NE(page.find("<pre>\n</pre>"), std::string::npos) << page;
}

}  // namespace
}  // namespace vexal
