// vexalcfg --set and --load: values read as --show writes them and checked as
// the prompts check answers, every refusal reported and nothing written, and
// `--show a.cfg | --load - b.cfg` giving a.cfg byte for byte for files that
// the editor itself wrote.
#include "editor/config_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "editor/show_config.h"
#include "tests/support/files.h"
#include "tests/support/image_bytes.h"
#include "tests/support/process.h"

namespace vexal {
namespace {

using testing::AtColor;
using testing::AtExcluded;
using testing::ImageBytes;
using testing::ReadFile;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFile;

const std::string kVexalcfg = VEXALCFG_PATH;

/// The text --show prints for `bytes`.
std::string TextOf(const std::string& bytes) {
  return ConfigText(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

/// The reasons --set gives for `assignments` on a new record.
std::string SetErrors(std::vector<std::string> assignments) {
  ConfigSettings settings;
  return ApplyAssignments(assignments, settings);
}

TEST(ConfigScript, ValuesAreCheckedAsThePromptsCheckThem) {
  const struct {
    std::string assignment;
    std::string error;  // "" when taken
  } cases[] = {
      {"userstoshow=99", ""},
      {"userstoshow=1", ""},
      {"userstoshow= 7 users", ""},  // the prompt reads the leading integer
      {"userstoshow=0", "vexalcfg: userstoshow: not a number from 1 to 99\n"},
      {"userstoshow=100", "vexalcfg: userstoshow: not a number from 1 to 99\n"},
      {"userstoshow=", "vexalcfg: userstoshow: not a number from 1 to 99\n"},
      {"kbuppoints=100", ""},
      {"kbuppoints=0,5", ""},
      {"kbuppoints=1.40129846e-45", ""},
      {"kbuppoints=100.00000000001", "vexalcfg: kbuppoints: not a number from 0.0 to 100.0\n"},
      {"callpoints=-0.1", "vexalcfg: callpoints: not a number from 0.0 to 100.0\n"},
      {"kbdownpoints=-100", ""},
      {"filedownpoints=0.1", "vexalcfg: filedownpoints: not a number from -100.0 to 0.0\n"},
      {"msgpoints=nan", ""},  // as the prompt reads it: no number, so 0
      {"userfile=" + std::string(99, 'p'), ""},
      {"userfile=" + std::string(100, 'p'), "vexalcfg: userfile: longer than 99 characters\n"},
      {"snapshotdir=" + std::string(96, 's') + "\\x41", ""},  // 97 bytes once read
      {"weeklistfile=" + std::string(100, 'w'),
       "vexalcfg: weeklistfile: longer than 99 characters\n"},
      {"excluded[4]=" + std::string(30, 'n'), ""},
      {"excluded[4]=" + std::string(31, 'n'), "vexalcfg: excluded[4]: longer than 30 characters\n"},
      {"fupcolor=1", ""},
      {"fupcolor=1 \\x1b[0;34m", ""},
      {"endcolor=30 \\x1b[1;5;37m", ""},
      {"rankcolor=31", ""},
      {"fupcolor=0", "vexalcfg: fupcolor: not a colour number from 1 to 31\n"},
      {"fupcolor=32", "vexalcfg: fupcolor: not a colour number from 1 to 31\n"},
      {"fupcolor=? \\x1b[0;38m", "vexalcfg: fupcolor: not a colour number from 1 to 31\n"},
      {"fupcolor=2 \\x1b[0;34m",
       "vexalcfg: fupcolor: the text after 2 is not that colour's sequence \\x1b[0;32m\n"},
      {"fupcolor=2x",
       "vexalcfg: fupcolor: the text after 2 is not that colour's sequence "
       "\\x1b[0;32m\n"},
      {"recordsize=273", ""},
      {"recordsize=239", ""},
      {"recordsize=512", "vexalcfg: recordsize: not 239 or 273\n"},
      {"nosuchfield=1", "vexalcfg: nosuchfield: no such field\n"},
      {"excluded[5]=x", "vexalcfg: excluded[5]: no such field\n"},
      {"userstoshow", "vexalcfg: userstoshow: not NAME=VALUE\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetErrors({c.assignment}), c.error) << c.assignment;
  }
  // Every refusal is reported, a repeated name as well.
  EXPECT_EQ(SetErrors({"userstoshow=5", "userstoshow=6", "fupcolor=40"}),
            "vexalcfg: userstoshow: given twice\n"
            "vexalcfg: fupcolor: not a colour number from 1 to 31\n");
}

TEST(ConfigScript, ValuesAreStoredAsTheMenusStoreThem) {
  ConfigSettings s;
  s.record.userfile.fill('z');  // bytes after the new NUL stay, as a prompt leaves them
  ASSERT_EQ(ApplyAssignments(
                std::vector<std::string>{"kbuppoints=0,02", "kbdownpoints=-0",
                                         "userfile=C:\\x5cxfer\\BBS\\x", "excluded[1]= Bob\\x09 ",
                                         "fupcolor=31", "namecolor=12 \\x1b[1;31m"},
                s),
            "");
  EXPECT_EQ(s.record.kbuppoints, 0.02f);
  EXPECT_TRUE(std::signbit(s.record.kbdownpoints));
  EXPECT_EQ(std::string(s.record.userfile.data(), 16), std::string("C:\\xfer\\BBS\\x\0zz", 16));
  EXPECT_EQ(FieldText(s.record.excluded[1]), " Bob\t ");
  EXPECT_EQ(FieldText(s.record.fupcolor), "");
  EXPECT_EQ(FieldText(s.record.namecolor), "\x1b[1;31m");
}

TEST(ConfigScript, EveryByteOfATextReadsBackAsWritten) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  all += "\\x\\x4\\x41\\X41\\";  // backslashes that start no escape, and one that would
  EXPECT_EQ(UnescapedText(EscapedText(all)), all);
  EXPECT_EQ(UnescapedText("\\x1B\\x1b\\x4g"), "\x1b\x1b\\x4g");
}

TEST(ConfigScript, TextsThatAreRefused) {
  const std::string whole = TextOf(ImageBytes(691).U16(testing::kAtUsers, 5).str());
  const struct {
    const char* what;
    std::string text;
    std::string errors;
  } cases[] = {
      {"a line that is no field", "# a comment\n" + whole,
       "vexalcfg: t.txt:1: not a NAME = VALUE line\n"},
      {"a name --show does not print", whole + "webpage = x\n",
       "vexalcfg: t.txt:28: webpage: no such field\n"},
      {"a repeated field", whole + "userstoshow = 6\n",
       "vexalcfg: t.txt:28: userstoshow: given twice (first on line 1)\n"},
      {"a bad value", "userstoshow = 0\n" + whole.substr(whole.find('\n') + 1),
       "vexalcfg: t.txt:1: userstoshow: not a number from 1 to 99\n"},
      {"a missing field", whole.substr(whole.find('\n') + 1),
       "vexalcfg: t.txt:27: userstoshow: missing\n"},
      {"a period block without all its paths", whole + "recordsize = 239\nsnapshotdir = s\n",
       "vexalcfg: t.txt:30: weeklistfile: missing\nvexalcfg: t.txt:30: monthlistfile: missing\n"},
      {"a period block without the record size",
       whole + "weeklistfile = w\nmonthlistfile = m\nsnapshotdir = s\n",
       "vexalcfg: t.txt:31: recordsize: missing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadText(c.text, "t.txt").errors, c.errors);
  }
  // The text as --show prints it, blank lines and CR LF line ends are taken.
  EXPECT_EQ(LoadText("\n" + whole, "t.txt").errors, "");
  std::string crlf;
  for (char c : whole) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(LoadText(crlf, "t.txt").errors, "");
}

/// The main-menu keystrokes of a random configuration, typed into a new file:
/// the walk-through, the five names, and for `form` 1 and 3 the 273-byte
/// records, for `form` 2 and 3 the period block's three paths.
std::string RandomSession(std::mt19937& random, int form) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  auto text = [&](int max) {
    std::string t;
    for (int n = pick(0, max); n > 0; --n) {
      int byte = pick(1, 255);
      if (byte == '\n' || byte == '\r') byte = '\\';
      t.push_back(static_cast<char>(byte));
    }
    if (pick(0, 3) == 0) t += "\\x1b";  // text that looks like an escape
    return t + "\n";
  };
  auto weight = [&](float low, float high) {
    const float w = std::uniform_real_distribution(low, high)(random);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g\n", static_cast<double>(w));
    return std::string(buf);
  };
  std::string keys = std::to_string(pick(1, 99)) + "\n";
  keys += weight(0, 100) + weight(-100, 0) + weight(0, 100) + weight(0, 100) + weight(0, 100) +
          weight(-100, 0);
  for (int i = 0; i < 4; ++i) keys += text(95);
  for (int i = 0; i < 11; ++i) keys += std::to_string(pick(1, 31)) + "\n";
  keys += "M";
  for (char entry : std::string("ABCDE")) keys += std::string(1, entry) + text(26);
  keys += "0";
  if (form == 1 || form == 3) keys += "N";
  if (form >= 2) keys += "O" + text(95) + "P" + text(95) + "Q" + text(95);
  return keys + "S";
}

TEST(ConfigScript, ShowThenLoadGivesTheEditorsFileByteForByte) {
  std::mt19937 random(22);
  for (int i = 0; i < 24; ++i) {
    const int form = i % 5;  // 4: 273 switched back to 239 in a second session
    SCOPED_TRACE("configuration " + std::to_string(i) + ", form " + std::to_string(form));
    TempDir dir;
    RunResult made =
        RunProgram({kVexalcfg, "a.cfg"},
                   {.input = RandomSession(random, form == 4 ? 1 : form), .dir = dir.path()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
    if (form == 4) {
      ASSERT_EQ(RunProgram({kVexalcfg, "a.cfg"}, {.input = "NS", .dir = dir.path()}).exit_code, 0);
    }
    const std::string a = ReadFile(dir.File("a.cfg")).value_or("");
    ASSERT_EQ(a.size(), form == 0 ? 691u : form == 1 || form == 4 ? 699u : 1003u);
    RunResult piped = RunProgram(
        {"/bin/sh", "-c", "'" + kVexalcfg + "' --show a.cfg | '" + kVexalcfg + "' --load - b.cfg"},
        {.dir = dir.path()});
    EXPECT_EQ(piped.exit_code, 0) << piped.errors;
    EXPECT_EQ(piped.errors, "");
    EXPECT_EQ(ReadFile(dir.File("b.cfg")), a) << TextOf(a);
  }
}

TEST(ConfigScript, SetChangesTheNamedFieldsAndNothingElse) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  // Old bytes after the NULs, and bytes after the blocks: all kept.
  const std::string old = ImageBytes(1010, 'q')
                              .U16(testing::kAtUsers, 10)
                              .Raw(testing::kAtUserfile, std::string("users.dat\0", 10))
                              .Raw(AtColor(3), std::string("\x1b[1;5;37m\0", 10))
                              .Raw(AtExcluded(2), std::string("Sysop\0", 6))
                              .Raw(691, std::string("VXE1\xef\x00\0\0", 8))
                              .Raw(699, "VXH1")
                              .str();
  WriteFile(path, old);
  RunResult r = RunProgram({kVexalcfg, "--set", "userstoshow=7", "bupcolor=1", "excluded[2]=Bob",
                            "recordsize=273", "snapshotdir=", path});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.output, "");
  const std::string expected = ImageBytes(1010)
                                   .Raw(0, old)
                                   .U16(testing::kAtUsers, 7)
                                   .Raw(AtColor(3), std::string("\x1b[0;34m\0", 8))
                                   .Raw(AtExcluded(2), std::string("Bob\0", 4))
                                   .U16(695, 273)
                                   .Raw(903, std::string(1, '\0'))
                                   .str();
  EXPECT_EQ(ReadFile(path), expected);

  // A record size that vexal does not know is another field: it stays.
  const std::string unknown = ImageBytes(699).Raw(691, std::string("VXE1\x00\x02\0\0", 8)).str();
  WriteFile(path, unknown);
  ASSERT_EQ(RunProgram({kVexalcfg, "--set", "userstoshow=2", path}).exit_code, 0);
  EXPECT_EQ(ReadFile(path), ImageBytes(699).Raw(0, unknown).U16(testing::kAtUsers, 2).str());
}

TEST(ConfigScript, NothingIsWrittenOnARefusalOrALock) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  const std::string old = ImageBytes(691).U16(testing::kAtUsers, 10).str();
  WriteFile(path, old);
  const std::string text = TextOf(old);
  WriteFile(dir.File("bad.txt"), text + "userstoshow = 3\n");
  WriteFile(dir.File("good.txt"), text);

  RunResult set = RunProgram({kVexalcfg, "--set", "userstoshow=5", "fupcolor=0", path});
  EXPECT_EQ(set.exit_code, 99);
  EXPECT_EQ(set.errors, "vexalcfg: fupcolor: not a colour number from 1 to 31\n");
  RunResult load = RunProgram({kVexalcfg, "--load", dir.File("bad.txt"), path});
  EXPECT_EQ(load.exit_code, 99);
  EXPECT_EQ(load.errors, "vexalcfg: " + dir.File("bad.txt") +
                             ":28: userstoshow: given twice (first on line 1)\n");
  RunResult to_new = RunProgram({kVexalcfg, "--load", dir.File("bad.txt"), dir.File("new.cfg")});
  EXPECT_EQ(to_new.exit_code, 99);
  EXPECT_FALSE(testing::FileExists(dir.File("new.cfg")));
  EXPECT_EQ(ReadFile(path), old);

  {
    UniqueFd held(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_SH | LOCK_NB), 0);  // as a run of vexal holds it
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kVexalcfg, "--set", "userstoshow=5", path},
          std::vector<std::string>{kVexalcfg, "--load", dir.File("good.txt"), path}}) {
      SCOPED_TRACE(args[1]);
      RunResult r = RunProgram(args);
      EXPECT_EQ(r.exit_code, 99);
      EXPECT_EQ(r.errors, "vexalcfg: " + path + ": locked by another process\n");
    }
  }
  EXPECT_EQ(ReadFile(path), old);

  RunResult missing = RunProgram({kVexalcfg, "--set", "userstoshow=5", dir.File("none.cfg")});
  EXPECT_EQ(missing.exit_code, 99);
  EXPECT_EQ(missing.errors, "vexalcfg: " + dir.File("none.cfg") + ": No such file or directory\n");
  WriteFile(dir.File("short.cfg"), std::string(690, '\0'));
  RunResult short_file = RunProgram({kVexalcfg, "--set", "userstoshow=5", dir.File("short.cfg")});
  EXPECT_EQ(short_file.exit_code, 99);
  EXPECT_EQ(short_file.errors,
            "vexalcfg: " + dir.File("short.cfg") + " is not a configuration file (690 bytes)\n");
  EXPECT_EQ(ReadFile(dir.File("short.cfg")), std::string(690, '\0'));
}

TEST(ConfigScript, LoadWritesOverEveryBlockTheFileHad) {
  // The new configuration in one write at offset 0, never cut: a block of the
  // old file that the text has not is written as a new configuration's (239,
  // empty paths), so that nothing of the old configuration is left to count;
  // bytes after the last block stay, as the editor keeps them.
  const std::string fresh = ImageBytes(691).U16(testing::kAtUsers, 3).str();
  const std::string tail273("VXE1\x11\x01\0\0", 8);
  const std::string tail239("VXE1\xef\x00\0\0", 8);
  const std::string empty_period = "VXH1" + std::string(300, '\0');
  const std::string empty_web = "VXW1" + std::string(100, '\0');
  std::string old_period = empty_period;
  old_period.replace(4, 8, "week.ans");
  std::string old_web = empty_web;
  old_web.replace(4, 3, "web");
  const struct {
    const char* what;
    std::string old;
    std::string text;
    std::string saved;
  } cases[] = {
      {"every block and bytes after them", fresh + tail273 + old_period + old_web + "AFTER",
       TextOf(fresh), fresh + tail239 + empty_period + empty_web + "AFTER"},
      {"the record-size block and other bytes after it",
       ImageBytes(1003, 'x').Raw(691, tail273).str(), TextOf(fresh),
       fresh + tail239 + std::string(304, 'x')},
      {"a damaged file", std::string(600, 'd'), TextOf(fresh), fresh},
      {"the record alone, a text with the period block", fresh,
       TextOf(fresh + tail273 + old_period), fresh + tail273 + old_period},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("board.cfg");
    WriteFile(path, c.old);
    RunResult r = RunProgram({kVexalcfg, "--load", "-", path}, {.input = c.text});
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_EQ(ReadFile(path), c.saved);
  }

  TempDir dir;
  const std::string path = dir.File("board.cfg");
  RunResult usage = RunProgram({kVexalcfg, "--load", "-"});
  EXPECT_EQ(usage.exit_code, 1);
  EXPECT_NE(usage.errors.find("vexalcfg --load TEXTFILE"), std::string::npos);
  RunResult no_text = RunProgram({kVexalcfg, "--load", dir.File("none.txt"), path});
  EXPECT_EQ(no_text.exit_code, 99);
  EXPECT_EQ(no_text.errors, "vexalcfg: " + dir.File("none.txt") + ": No such file or directory\n");
}

}  // namespace
}  // namespace vexal
