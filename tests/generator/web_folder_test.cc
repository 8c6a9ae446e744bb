// The web pages of a run: written into the web folder after the bulletins,
// each replaced whole, the index linking the pages of the bulletins written,
// a user's name never markup, and a page that cannot be written ending the
// run as a bulletin that cannot be written does.
#include "generator/web/web_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "generator/run.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

/// A board in its own directory with the web folder `web` (relative to it
/// unless absolute) and, when `periods`, the WEEK and MONTH bulletins.
struct WebBoard {
  explicit WebBoard(std::initializer_list<testing::User> users, bool periods = false,
                    std::string web = "") {
    Confrec config = testing::PlainConfig(dir.path(), 10);
    const testing::PeriodPaths paths =
        periods
            ? testing::PeriodPaths{dir.File("week.ans"), dir.File("month.ans"), dir.File("snaps")}
            : testing::PeriodPaths{};
    WriteFile(dir.File("cfg"),
              testing::EncodeConfigWithWebFolder(config, paths, web.empty() ? Web() : web));
    WriteFile(dir.File("users.dat"), testing::UserFile(users));
  }
  std::string Web() const { return dir.File("web"); }
  int Run() {
    testing::RecordedPlatform run(dir.File("vexal.log"), ClockReading{9, 8, 2027, 23, 10});
    const std::vector<std::string> args = {dir.File("cfg")};
    const int code = RunGenerator(args, run.platform);
    console = run.console;
    errors = run.errors;
    return code;
  }
  std::string Log() const { return ReadFile(dir.File("vexal.log")).value_or(""); }

  TempDir dir;
  std::string console;
  std::string errors;
};

/// The names of the elements that `page` opens, each once.
std::set<std::string> TagsOf(const std::string& page) {
  std::set<std::string> tags;
  const std::regex tag("<([A-Za-z!][A-Za-z0-9]*)");
  for (std::sregex_iterator it(page.begin(), page.end(), tag), end; it != end; ++it) {
    tags.insert((*it)[1]);
  }
  return tags;
}

TEST(WebFolder, EachBulletinWrittenGetsItsPageAndTheIndexLinksThem) {
  for (bool periods : {false, true}) {
    SCOPED_TRACE(periods ? "with WEEK and MONTH" : "APEX, DREGS and TALLY");
    WebBoard board({testing::UserWithCalls("Ann", 5)}, periods);
    ASSERT_EQ(board.Run(), kExitSuccess) << board.console << board.Log();
    std::vector<std::string> expected = {"apex.html", "dregs.html", "index.html", "tally.html"};
    if (periods)
      expected = {"apex.html", "dregs.html", "index.html", "month.html", "tally.html", "week.html"};
    EXPECT_EQ(testing::FileNamesIn(board.Web()), expected);  // no temporary file left
    const std::string index = ReadFile(board.Web() + "/index.html").value_or("");
    std::string links =
        "  <a href=\"apex.html\">APEX</a>\n  <a href=\"dregs.html\">DREGS</a>\n"
        "  <a href=\"tally.html\">TALLY</a>\n";
    if (periods) links += "  <a href=\"week.html\">WEEK</a>\n  <a href=\"month.html\">MONTH</a>\n";
    EXPECT_NE(index.find(links + "\n"), std::string::npos) << index;
    EXPECT_NE(index.find("9.8.2027, 23.10"), std::string::npos) << index;
    // Each page shows its bulletin.
    const std::string apex = ReadFile(board.Web() + "/apex.html").value_or("");
    EXPECT_NE(apex.find("APEX v1.0beta"), std::string::npos) << apex;
    EXPECT_NE(apex.find("Ann"), std::string::npos);
    EXPECT_NE(ReadFile(board.Web() + "/tally.html").value_or("").find("TALLY v1.0beta"),
              std::string::npos);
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
  WriteFile(board.dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Bob", 7)}));
  ASSERT_EQ(board.Run(), kExitSuccess);
  const std::string apex = ReadFile(board.Web() + "/apex.html").value_or("");
  EXPECT_TRUE(apex.ends_with("</html>\n"));
  EXPECT_EQ(apex.find('x' + std::string(50, 'x')), std::string::npos);
  EXPECT_NE(apex.find("Bob"), std::string::npos);
  EXPECT_EQ(apex.find("Ann"), std::string::npos);
  EXPECT_EQ(ReadFile(board.Web() + "/other.txt"), "kept");
}

TEST(WebFolder, APageThatCannotBeWrittenEndsTheRunWithEveryBulletinWritten) {
  struct Case {
    const char* what;
    std::string web;                       // relative to the board's directory
    std::function<void(WebBoard&)> setup;  // after the configuration is written
    std::string failed;                    // the path named, relative to the board's directory
    std::string reason;
  } cases[] = {
      {"the folder is a file", "web", [](WebBoard& b) { WriteFile(b.Web(), "x"); }, "web/apex.html",
       "Not a directory"},
      {"its parent is missing", "no/web", [](WebBoard&) {}, "no/web/apex.html",
       "No such file or directory"},
      {"a page's name is taken by a folder", "web/",
       [](WebBoard& b) {
         ::mkdir(b.Web().c_str(), 0755);
         ::mkdir((b.Web() + "/dregs.html").c_str(), 0755);
       },
       "web/dregs.html", "Is a directory"},
      {"the index's name is taken by a folder", "web",
       [](WebBoard& b) {
         ::mkdir(b.Web().c_str(), 0755);
         ::mkdir((b.Web() + "/index.html").c_str(), 0755);
       },
       "web/index.html", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WebBoard board({testing::UserWithCalls("Ann", 5)});
    const std::string web = board.dir.File(c.web);
    WriteFile(board.dir.File("cfg"), testing::EncodeConfigWithWebFolder(
                                         testing::PlainConfig(board.dir.path(), 10), {}, web));
    c.setup(board);
    EXPECT_EQ(board.Run(), kExitFailure);
    const std::string failed = board.dir.File(c.failed);
    EXPECT_EQ(board.console, "Can't write file " + failed + "!\n");
    EXPECT_EQ(board.errors, "vexal: " + failed + ": " + c.reason + "\n");
    const std::string log = board.Log();
    EXPECT_TRUE(log.ends_with("* TALLY bulletin has been created\r\n* ERROR: Can't write file " +
                              failed + "!\r\n"))
        << log;
    for (const char* bulletin : {"apex.ans", "dregs.ans", "tally.ans"}) {
      EXPECT_NE(ReadFile(board.dir.File(bulletin)).value_or("").find("v1.0beta"), std::string::npos)
          << bulletin;
    }
  }
}

TEST(WebFolder, WriterNamesThePageThatFailed) {
  TempDir dir;
  WriteFile(dir.File("apex.ans"), "A\r\n");
  const WrittenBulletin bulletins[] = {{"APEX", dir.File("apex.ans")},
                                       {"DREGS", dir.File("missing.ans")}};
  std::string failed;
  FileError error;
  EXPECT_FALSE(WriteWebPages(dir.File("web"), bulletins, ClockReading{}, failed, error));
  EXPECT_EQ(failed, dir.File("web") + "/dregs.html");
  EXPECT_EQ(error.Reason(), "No such file or directory");
  // The page before it is in place, the index is not written.
  EXPECT_EQ(testing::FileNamesIn(dir.File("web")), std::vector<std::string>{"apex.html"});
  EXPECT_EQ(PageFileName("MONTH"), "month.html");

  // A bulletin written to a device has an empty page.
  const WrittenBulletin device[] = {{"TALLY", "/dev/null"}};
  EXPECT_TRUE(WriteWebPages(dir.File("web"), device, ClockReading{}, failed, error));
  const std::string page = ReadFile(dir.File("web/tally.html")).value_or("");
  EXPECT_NE(page.find("<pre>\n</pre>"), std::string::npos) << page;
}

}  // namespace
}  // namespace vexal
