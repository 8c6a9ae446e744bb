// vexalcfg --set and --load: values read as --show writes them and checked as
// the prompts check answers, every refusal reported and nothing written, and
// `--show a.cfg | --load - b.cfg` giving a.cfg byte for byte for files that
// the editor itself wrote.
#include "editor/config_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "editor/color_config.h"
#include "editor/saved_image.h"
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

// The built program's path, for the tests that run the editor, --set and --load as processes; the
// other tests call the functions directly and compare text or bytes in memory.
const std::string kVexalcfg = VEXALCFG_PATH;

/// The text --show prints for `bytes`.
std::string TextOf(const std::string& bytes) {
  // The size is passed along with the pointer, so the NULs inside a configuration image reach
  // ConfigText instead of ending the text.
  return ConfigText(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

/// The reasons --set gives for `assignments` on a new record.
std::string SetErrors(std::vector<std::string> assignments) {
  // New settings for each call, so a value that one case stores cannot hide or cause the error of
  // the next. An empty result means that every assignment was taken.
  ConfigSettings settings;
  return ApplyAssignments(assignments, settings);
}

// A refusal is one line made of the program's name, the field and the reason. Two reasons are kept
// apart: text of the wrong kind is "not a number", while a well-formed number outside the bounds
// gets a reason that names the bounds. So 7.0 is no number of users, but 65537 is one that is out
// of range, and 1e400, too large for a double, is out of range as well.
TEST(ConfigScript, ValuesMustBeWhollyOfTheirKindAndInRange) {
  const std::string kUsers = "vexalcfg: userstoshow: ";
  const std::string kKbUp = "vexalcfg: kbuppoints: ";
  const std::string kFupColor = "vexalcfg: fupcolor: ";
  const std::string kNaN = "not a number\n";
  const struct {
    std::string assignment;
    std::string error;  // "" when taken
  } cases[] = {
      // A number of users: a sign and digits, nothing else.
      {"userstoshow=99", ""},
      {"userstoshow=1", ""},
      {"userstoshow=+7", ""},
      {"userstoshow=007", ""},
      {"userstoshow=", kUsers + kNaN},
      {"userstoshow=abc", kUsers + kNaN},
      {"userstoshow= 7", kUsers + kNaN},
      {"userstoshow=7 ", kUsers + kNaN},
      {"userstoshow=7 users", kUsers + kNaN},
      {"userstoshow=7.0", kUsers + kNaN},
      {"userstoshow=1e1", kUsers + kNaN},
      {"userstoshow=0x10", kUsers + kNaN},
      {"userstoshow=+", kUsers + kNaN},
      {"userstoshow=0", kUsers + "not a number from 1 to 99\n"},
      {"userstoshow=100", kUsers + "not a number from 1 to 99\n"},
      {"userstoshow=-3", kUsers + "not a number from 1 to 99\n"},
      {"userstoshow=65537", kUsers + "not a number from 1 to 99\n"},  // no 16-bit wrap to 1
      {"userstoshow=" + std::string(300, '9'), kUsers + "not a number from 1 to 99\n"},
      // A weight: the prompts' decimal grammar, nothing before or after it.
      {"kbuppoints=0.5", ""},
      {"kbdownpoints=-0,25", ""},
      {"kbuppoints=2.5e1", ""},
      {"kbuppoints=+3", ""},
      {"kbuppoints=7", ""},
      {"kbuppoints=.5", ""},
      {"kbuppoints=5.", ""},
      {"kbuppoints=100", ""},
      {"kbuppoints=1.40129846e-45", ""},
      {"kbdownpoints=-100", ""},
      {"kbuppoints=abc", kKbUp + kNaN},
      {"kbuppoints=O.5", kKbUp + kNaN},
      {"kbuppoints=", kKbUp + kNaN},
      {"kbuppoints=0x10", kKbUp + kNaN},
      {"kbuppoints=inf", kKbUp + kNaN},
      {"kbuppoints=nan", kKbUp + kNaN},
      {"kbuppoints=2abc", kKbUp + kNaN},
      {"kbuppoints=5 # ten users", kKbUp + kNaN},
      {"kbuppoints= 5", kKbUp + kNaN},
      {"kbuppoints=5\t", kKbUp + kNaN},
      {"kbuppoints=2.5e", kKbUp + kNaN},
      {"kbuppoints=1,5,5", kKbUp + kNaN},
      {"kbuppoints=.", kKbUp + kNaN},
      {"kbuppoints=-", kKbUp + kNaN},
      {"kbuppoints=100.00000000001", kKbUp + "not a number from 0.0 to 100.0\n"},
      {"kbuppoints=1e400", kKbUp + "not a number from 0.0 to 100.0\n"},
      {"callpoints=-0.1", "vexalcfg: callpoints: not a number from 0.0 to 100.0\n"},
      {"filedownpoints=0.1", "vexalcfg: filedownpoints: not a number from -100.0 to 0.0\n"},
      {"filedownpoints=x", "vexalcfg: filedownpoints: not a number\n"},
      // The record size: 239 or 273, written as a whole number.
      {"recordsize=273", ""},
      {"recordsize=+239", ""},
      {"recordsize=512", "vexalcfg: recordsize: not 239 or 273\n"},
      {"recordsize=239 ", "vexalcfg: recordsize: not a number\n"},
      {"recordsize=2.39e2", "vexalcfg: recordsize: not a number\n"},
      {"recordsize=", "vexalcfg: recordsize: not a number\n"},
      // Texts: any bytes but a NUL, within the field.
      {"userfile=" + std::string(99, 'p'), ""},
      {"userfile=" + std::string(100, 'p'), "vexalcfg: userfile: longer than 99 characters\n"},
      {"snapshotdir=" + std::string(96, 's') + "\\x41", ""},  // 97 bytes once read
      {"weeklistfile=" + std::string(100, 'w'),
       "vexalcfg: weeklistfile: longer than 99 characters\n"},
      {"userfile=a\\x00b", "vexalcfg: userfile: holds a NUL\n"},
      {"webfolder=\\x00", "vexalcfg: webfolder: holds a NUL\n"},
      {"fivesfile=" + std::string(99, 'f'), ""},
      {"weekfivesfile=", ""},
      {"weekfivesfile=" + std::string(100, 'f'),
       "vexalcfg: weekfivesfile: longer than 99 characters\n"},
      {"monthfivesfile=m\\x00", "vexalcfg: monthfivesfile: holds a NUL\n"},
      {"fives=x", "vexalcfg: fives: no such field\n"},
      {"userfile=\\x5cx00", ""},  // a backslash and "x00": no NUL
      {"excluded[4]=" + std::string(30, 'n'), ""},
      {"excluded[4]=" + std::string(31, 'n'), "vexalcfg: excluded[4]: longer than 30 characters\n"},
      {"excluded[0]=Bob\\x00", "vexalcfg: excluded[0]: holds a NUL\n"},
      // A colour: its chart number, and nothing or a blank and its sequence.
      {"fupcolor=1", ""},
      {"fupcolor=1 \\x1b[0;34m", ""},
      {"endcolor=30 \\x1b[1;5;37m", ""},
      {"rankcolor=31", ""},
      {"rankcolor=31 ", ""},  // 31's sequence is empty
      {"fupcolor=0", kFupColor + "not a colour number from 1 to 31\n"},
      {"fupcolor=32", kFupColor + "not a colour number from 1 to 31\n"},
      {"fupcolor=", kFupColor + kNaN},
      {"fupcolor=2x", kFupColor + kNaN},
      {"fupcolor= 2", kFupColor + kNaN},
      {"fupcolor=\\x32", kFupColor + kNaN},
      {"fupcolor=? \\x1b[0;38m", kFupColor + kNaN},
      {"fupcolor=2 \\x1b[0;34m",
       kFupColor + "the text after 2 is not that colour's sequence \\x1b[0;32m\n"},
      {"fupcolor=2 \\x1b[0;32m ",
       kFupColor + "the text after 2 is not that colour's sequence \\x1b[0;32m\n"},
      // Names and assignments.
      {"nosuchfield=1", "vexalcfg: nosuchfield: no such field\n"},
      {"excluded[5]=x", "vexalcfg: excluded[5]: no such field\n"},
      {"userstoshow", "vexalcfg: userstoshow: not NAME=VALUE\n"},
  };
  // The assignment goes into the failure message, since a failed comparison would otherwise not
  // tell which row of the table it came from.
  for (const auto& c : cases) {
    EXPECT_EQ(SetErrors({c.assignment}), c.error) << c.assignment;
  }
  // Every refusal is reported, a repeated name as well.
  EXPECT_EQ(SetErrors({"userstoshow=5", "userstoshow=6", "fupcolor=40"}),
            "vexalcfg: userstoshow: given twice\n"
            "vexalcfg: fupcolor: not a colour number from 1 to 31\n");
}

// Three rules of storing show here: a text ends with one NUL and leaves the field's later bytes
// alone, blanks around a text are part of it, and escapes are resolved once.
TEST(ConfigScript, ValuesAreStoredAsTheMenusStoreThem) {
  ConfigSettings s;
  s.record.userfile.fill('z');  // bytes after the new NUL stay, as a prompt leaves them
  ASSERT_EQ(ApplyAssignments(
                std::vector<std::string>{"kbuppoints=0,02", "kbdownpoints=-0",
                                         "userfile=C:\\x5cxfer\\BBS\\x", "excluded[1]= Bob\\x09 ",
                                         "fupcolor=31", "namecolor=12 \\x1b[1;31m"},
                s),
            "");
  // A comma counts as the decimal point, so 0,02 is stored as the float nearest to 0.02.
  EXPECT_EQ(s.record.kbuppoints, 0.02f);
  // The sign of -0 survives, which a plain comparison could not show, since -0 equals 0.
  EXPECT_TRUE(std::signbit(s.record.kbdownpoints));
  // The escape \x5c becomes a backslash, and the letters xfer after it stay letters: resolving the
  // result a second time would turn \xfe into one byte. The \x at the end has no hex digits and
  // stays too. That makes 13 characters and a NUL, with the filler from byte 14 on.
  EXPECT_EQ(std::string(s.record.userfile.data(), 16), std::string("C:\\xfer\\BBS\\x\0zz", 16));
  EXPECT_EQ(FieldText(s.record.excluded[1]), " Bob\t ");
  EXPECT_EQ(FieldText(s.record.fupcolor), "");
  EXPECT_EQ(FieldText(s.record.namecolor), "\x1b[1;31m");
}

// Covers the 255 byte values that a text can hold; 0 is left out because it would end the text.
TEST(ConfigScript, EveryByteOfATextReadsBackAsWritten) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  all += "\\x\\x4\\x41\\X41\\";  // backslashes that start no escape, and one that would
  // EscapedText has to escape a backslash wherever the characters after it would read as an
  // escape: the text \x41 has to come back as four characters, not as A.
  EXPECT_EQ(UnescapedText(EscapedText(all)), all);
  // Hex digits are taken in either case. The g is no hex digit, so \x4g stays as the four
  // characters it is.
  EXPECT_EQ(UnescapedText("\\x1B\\x1b\\x4g"), "\x1b\x1b\\x4g");
}

TEST(ConfigScript, TextsThatAreRefused) {
  const std::string whole = TextOf(ImageBytes(691).U16(testing::kAtUsers, 5).str());
  // Everything but the first line, userstoshow, so that a case can put its own first line there or
  // leave the field out.
  const std::string after_users = whole.substr(whole.find('\n') + 1);
  const struct {
    const char* what;
    std::string text;
    std::string errors;
  } cases[] = {
      {"a line without \"=\"", "userstoshow 5\n" + after_users,
       "vexalcfg: t.txt:1: not a NAME = VALUE line\nvexalcfg: t.txt:28: userstoshow: missing\n"},
      {"a line without a name", whole + " \t= 5\n",
       "vexalcfg: t.txt:28: not a NAME = VALUE line\n"},
      {"a name --show does not print", whole + "webpage = x\n",
       "vexalcfg: t.txt:28: webpage: no such field\n"},
      {"a name with a blank in it", whole + "web folder = x\n",
       "vexalcfg: t.txt:28: web folder: no such field\n"},
      {"a repeated field", whole + "userstoshow = 6\n",
       "vexalcfg: t.txt:28: userstoshow: given twice (first on line 1)\n"},
      {"a repeated block field", whole + "webfolder = a\nwebfolder=b\n",
       "vexalcfg: t.txt:29: webfolder: given twice (first on line 28)\n"},
      {"a bad value", "userstoshow = 0\n" + after_users,
       "vexalcfg: t.txt:1: userstoshow: not a number from 1 to 99\n"},
      {"a comment after a value", "userstoshow = 5 # ten users\n" + after_users,
       "vexalcfg: t.txt:1: userstoshow: not a number\n"},
      {"a second blank after \"=\"", "userstoshow =  5\n" + after_users,
       "vexalcfg: t.txt:1: userstoshow: not a number\n"},
      {"a tab after \"=\"", "userstoshow =\t5\n" + after_users,
       "vexalcfg: t.txt:1: userstoshow: not a number\n"},
      {"a NUL byte in a text", whole + "snapshotdir = a" + std::string(1, '\0') + "b\n",
       "vexalcfg: t.txt:28: snapshotdir: holds a NUL\n"},
      {"a missing field", after_users, "vexalcfg: t.txt:27: userstoshow: missing\n"},
      {"a missing record field beside the blocks' fields", after_users + "webfolder = w\n",
       "vexalcfg: t.txt:28: userstoshow: missing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadText(c.text, "t.txt").errors, c.errors);
  }
}

TEST(ConfigScript, CommentsBlankLinesAndBothFormsOfALineAreTaken) {
  // Four fields hold something and the rest is zeros. That gives the cases a number, a weight, a
  // text and a colour to rewrite, besides empty texts such as toplistfile.
  const std::string base = ImageBytes(691)
                               .U16(testing::kAtUsers, 5)
                               .FloatBits(testing::kAtKbUp, 0x3f000000)  // 0.5
                               .Raw(testing::kAtUserfile, std::string("u.dat\0", 6))
                               .Raw(AtColor(1), std::string("\x1b[0;34m\0", 8))
                               .str();
  const std::string whole = TextOf(base);
  /// `whole` with its line of `name` replaced by `line`.
  auto with_line = [&](std::string_view name, const std::string& line) {
    // The search includes the blanks on both sides of the equals sign as --show writes them, even
    // for an empty value. The old line's end is kept, because the replacement is given without
    // one.
    const std::size_t at = whole.find(std::string(name) + " = ");
    return whole.substr(0, at) + line + whole.substr(whole.find('\n', at));
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"as --show prints it", whole},
      {"blank lines, of blanks and tabs too", "\n \t \n" + whole + "\t\n\n"},
      {"comment lines, indented too", "# the board\n" + whole + "  \t# end\n#\n"},
      {"a comment line that holds \"=\"", "# userstoshow = 7\n" + whole},
      {"CR LF line ends",
       [&] {
         std::string crlf;
         // Each LF gets a CR before it. The loader has to drop that CR, or it would become the
         // last byte of a path such as userfile.
         for (char c : whole) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
       }()},
      {"a last line without its line end", whole.substr(0, whole.size() - 1)},
      {"NAME=VALUE as --set takes it", with_line("userstoshow", "userstoshow=5")},
      {"blanks and tabs around the name", with_line("userstoshow", " \tuserstoshow \t= 5")},
      {"NAME=VALUE for a text", with_line("userfile", "userfile=u.dat")},
      {"NAME= for an empty text", with_line("toplistfile", "toplistfile=")},
      {"NAME = for an empty text", with_line("toplistfile", "toplistfile =")},
      {"a colour by its number alone", with_line("fupcolor", "fupcolor=1")},
      {"a weight with a decimal comma", with_line("kbuppoints", "kbuppoints = 0,5")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedText loaded = LoadText(c.text, "t.txt");
    EXPECT_EQ(loaded.errors, "");
    // Comparing the bytes to be saved with the image that the text came from covers all fields at
    // once, so a rewritten line that disturbed another field would show as well.
    const std::vector<unsigned char> bytes = SavedBytes(loaded.settings);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), base);
  }
  // After the one blank that follows "=", every byte of a value is kept.
  const LoadedText kept = LoadText(with_line("userfile", "userfile =  a #b= \t"), "t.txt");
  // Two blanks follow the equals sign here: the first is dropped and the second is stored, and
  // neither the # nor the tab at the end is cut off.
  EXPECT_EQ(kept.errors, "");
  EXPECT_EQ(FieldText(kept.settings.record.userfile), " a #b= \t");
}

// The blocks stand in a fixed order in the file, so a later one needs the earlier ones before it.
// Naming a field is enough to bring in its block, even with an empty value: snapshotdir with
// nothing after it gives the record-size block and three empty period paths. Blocks that come in
// only because a later one needs them hold 239 and empty paths.
TEST(ConfigScript, ABlockFieldBringsInItsBlockAndTheOnesBeforeIt) {
  const std::string record = ImageBytes(691).U16(testing::kAtUsers, 5).str();
  const std::string whole = TextOf(record);
  /// The blocks after the record: the record size, then the three period
  /// paths, then the web folder, each path given with its NUL and zeros.
  auto tail = [](std::uint16_t size) { return ImageBytes(8).Raw(0, "VXE1").U16(4, size).str(); };
  // A path field is 100 bytes whatever the text, so a block of three paths takes 4 + 300 bytes and
  // the web block 4 + 100.
  auto path = [](std::string_view text) {
    return std::string(text) + std::string(100 - text.size(), '\0');
  };
  const std::string no_periods = "VXH1" + path("") + path("") + path("");
  const std::string no_web = "VXW1" + path("");
  const struct {
    const char* what;
    std::string lines;
    std::string blocks;
  } cases[] = {
      {"none", "", ""},
      {"the record size", "recordsize = 273\n", tail(273)},
      {"the record size of the older boards", "recordsize = 239\n", tail(239)},
      {"one period path", "monthlistfile = m\n",
       tail(239) + "VXH1" + path("") + path("m") + path("")},
      {"an empty period path", "snapshotdir =\n", tail(239) + no_periods},
      {"the web folder", "webfolder = w\n", tail(239) + no_periods + "VXW1" + path("w")},
      {"an empty web folder", "webfolder = \n", tail(239) + no_periods + "VXW1" + path("")},
      {"the web folder before the record size, with a period path",
       "webfolder=w\nrecordsize=273\nweeklistfile=k\n",
       tail(273) + "VXH1" + path("k") + path("") + path("") + "VXW1" + path("w")},
      {"one FIVES path", "weekfivesfile = wf\n",
       tail(239) + no_periods + no_web + "VXF1" + path("") + path("wf") + path("")},
      {"an empty FIVES path", "monthfivesfile =\n",
       tail(239) + no_periods + no_web + "VXF1" + path("") + path("") + path("")},
      {"the FIVES paths before the web folder and the record size",
       "monthfivesfile=m\nfivesfile=f\nwebfolder=w\nrecordsize=273\n",
       tail(273) + no_periods + "VXW1" + path("w") + "VXF1" + path("f") + path("") + path("m")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The added lines follow a complete record, so no field is missing and the difference in the
    // saved bytes comes from the blocks alone.
    const LoadedText loaded = LoadText(whole + c.lines, "t.txt");
    EXPECT_EQ(loaded.errors, "");
    const std::vector<unsigned char> bytes = SavedBytes(loaded.settings);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), record + c.blocks);
  }
}

// Both bounds are included: Pick(random, 0, 3) gives one of four values. The tests start their
// generators from fixed seeds, so a failing configuration comes up again on the next run with the
// same standard library.
int Pick(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution(low, high)(random);
}

/// Up to `max` random bytes, none a NUL or a line end.
std::string RandomBytes(std::mt19937& random, int max) {
  std::string t;
  for (int n = Pick(random, 0, max); n > 0; --n) {
    int byte = Pick(random, 1, 255);
    // A line end would end the answer typed at a prompt and shift the later answers to the wrong
    // questions. The backslash that replaces it is worth having more often, since escapes start
    // with it.
    if (byte == '\n' || byte == '\r') byte = '\\';
    t.push_back(static_cast<char>(byte));
  }
  // Adds four characters beyond max in about one call of four. That is why the callers ask for 95
  // or 26: with these four the text comes to at most 99 or 30 characters, the limits of a path and
  // of a name.
  if (Pick(random, 0, 3) == 0) t += "\\x1b";  // text that looks like an escape
  return t;
}

/// A random weight within `low` to `high`, as "%.9g" writes it; now and then
/// a bound.
std::string RandomWeight(std::mt19937& random, float low, float high) {
  // The distribution leaves out its upper bound, and the lower one hardly ever comes up by itself.
  // The next line puts in a bound about once in ten calls, because the range checks accept both.
  float w = std::uniform_real_distribution(low, high)(random);
  if (Pick(random, 0, 9) == 0) w = Pick(random, 0, 1) == 0 ? low : high;
  char buf[32];
  // Nine significant digits are enough for a float to read back as the same float, so the text can
  // stand for the exact stored value.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(w));
  return buf;
}

/// What a random configuration of the editor's holds beyond the record.
enum class Form {
  kRecord,
  kNewerRecords,  // 273-byte user records
  kPeriods,       // the period block's three paths
  kAllBlocks,     // 273-byte records, the period paths, the web folder and the FIVES paths
  kSwitchedBack,  // 273 switched back to 239 in a second session
  kWebFolder,     // the web folder alone
  kFivesPaths,    // the FIVES block's three paths alone
};
// One entry for each form. The test below goes through them in turn with i modulo 7, so 35
// configurations give each form five times.
constexpr Form kForms[] = {Form::kRecord,    Form::kNewerRecords, Form::kPeriods,
                           Form::kAllBlocks, Form::kSwitchedBack, Form::kWebFolder,
                           Form::kFivesPaths};

/// The main-menu keystrokes of a random configuration of `form`, typed into
/// a new file: the walk-through, the five names, and the blocks' settings.
std::string RandomSession(std::mt19937& random, Form form) {
  // Each text answer carries the line end that the prompt waits for.
  auto text = [&](int max) { return RandomBytes(random, max) + "\n"; };
  // The answers have to come in the order in which a new file's questions are asked: users, six
  // weights, four paths, eleven colours. One answer too many or too few would shift the rest.
  std::string keys = std::to_string(Pick(random, 1, 99)) + "\n";
  // KB up, KB down, call, message, file up, file down: the two download weights run from -100 to
  // 0, the others from 0 to 100.
  for (auto [low, high] : {std::pair(0, 100), {-100, 0}, {0, 100}, {0, 100}, {0, 100}, {-100, 0}}) {
    keys += RandomWeight(random, static_cast<float>(low), static_cast<float>(high)) + "\n";
  }
  for (int i = 0; i < 4; ++i) keys += text(95);
  for (int i = 0; i < 11; ++i) keys += std::to_string(Pick(random, 1, 31)) + "\n";
  // M opens the list of excluded names, where A to E choose an entry, and the 0 after them goes
  // back to the main menu.
  keys += "M";
  for (char entry : std::string("ABCDE")) keys += std::string(1, entry) + text(26);
  keys += "0";
  // N switches the record size, which is 239 in a new configuration, to 273. A form without N, O
  // to R or T to V adds no block to the record.
  if (form == Form::kNewerRecords || form == Form::kAllBlocks || form == Form::kSwitchedBack) {
    keys += "N";
  }
  if (form == Form::kPeriods || form == Form::kAllBlocks) {
    keys += "O" + text(95) + "P" + text(95) + "Q" + text(95);
  }
  if (form == Form::kAllBlocks || form == Form::kWebFolder) keys += "R" + text(95);
  if (form == Form::kAllBlocks || form == Form::kFivesPaths) {
    // The small u stands among capitals because the main menu takes a key in either case.
    keys += "T" + text(95) + "u" + text(95) + "V" + text(95);
  }
  // S saves and ends the session; without it the end of the input would end the editor with
  // nothing written.
  return keys + "S";
}

/// `--show a.cfg | --load - b.cfg` in `dir`; expects it to succeed.
void ShowIntoLoad(const TempDir& dir) {
  // The program's path stands in single quotes, so that the shell takes a folder name with a blank
  // in it as one word. The shell's exit code is that of the last program in the pipe, --load; a
  // message from --show is caught by the check that the error text is empty.
  RunResult piped = RunProgram(
      {"/bin/sh", "-c", "'" + kVexalcfg + "' --show a.cfg | '" + kVexalcfg + "' --load - b.cfg"},
      {.dir = dir.path()});
  EXPECT_EQ(piped.exit_code, 0) << piped.errors;
  EXPECT_EQ(piped.errors, "");
}

TEST(ConfigScript, ShowThenLoadGivesTheEditorsFileByteForByte) {
  std::mt19937 random(22);
  for (int i = 0; i < 35; ++i) {
    const Form form = kForms[i % std::size(kForms)];
    SCOPED_TRACE("configuration " + std::to_string(i) + ", form " +
                 std::to_string(static_cast<int>(form)));
    TempDir dir;
    // The first session types what a configuration for 273-byte records needs; the step back to
    // 239 comes in a session of its own, on a file that already has the block.
    const Form typed = form == Form::kSwitchedBack ? Form::kNewerRecords : form;
    RunResult made = RunProgram({kVexalcfg, "a.cfg"},
                                {.input = RandomSession(random, typed), .dir = dir.path()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
    if (form == Form::kSwitchedBack) {
      // This N turns 273 back into 239. The block that holds the size stays, so the file keeps its
      // 699 bytes instead of shrinking to 691.
      ASSERT_EQ(RunProgram({kVexalcfg, "a.cfg"}, {.input = "NS", .dir = dir.path()}).exit_code, 0);
    }
    const std::string a = ReadFile(dir.File("a.cfg")).value_or("");
    // The record takes 691 bytes, the record-size block 8, the period paths 304, the web folder
    // 104 and the FIVES paths 304, which adds up to 699, 1003, 1107 and 1411. The web folder or
    // the FIVES paths alone bring the earlier blocks with them, which is why kFivesPaths ends at
    // the same size as kAllBlocks.
    const std::size_t size = form == Form::kRecord                                        ? 691u
                             : form == Form::kNewerRecords || form == Form::kSwitchedBack ? 699u
                             : form == Form::kPeriods                                     ? 1003u
                             : form == Form::kWebFolder                                   ? 1107u
                                                                                          : 1411u;
    // Stops here if the keystrokes did not produce the intended form, since the byte comparison
    // below could pass all the same.
    ASSERT_EQ(a.size(), size);
    ShowIntoLoad(dir);
    EXPECT_EQ(ReadFile(dir.File("b.cfg")), a) << TextOf(a);
  }
}

/// A random configuration as a text that --load takes, written as a sysop
/// might write it, and the text that --show prints for the file it loads.
struct RandomText {
  std::string given;
  std::string shown;
};

/// Every field of the record and some of the blocks' fields, each value as
/// --show writes it (a colour now and then by its number alone); the lines
/// in a random order, as "NAME = VALUE", "NAME=VALUE" or with blanks and
/// tabs around the name, with comment and blank lines among them and LF or
/// CR LF line ends.
RandomText RandomConfigText(std::mt19937& random) {
  std::vector<std::string> lines;
  // Stays in the order of ConfigFields and gets an entry for a field that is not given too, so
  // that one index serves both lists further down; the lines above are shuffled instead.
  std::vector<std::string> shown_values;
  BlocksRead blocks;
  for (const ConfigField& field : ConfigFields()) {
    const bool in_block = field.block != FieldBlock::kRecord;
    // A record field is not left out, since LoadText refuses a text without it; a block field is
    // given about one time in three.
    const bool given = !in_block || Pick(random, 0, 2) == 0;
    std::string value;  // as --show prints it
    std::string written;
    switch (field.kind) {
      case FieldKind::kUserCount:
        value = std::to_string(Pick(random, 1, 99));
        break;
      case FieldKind::kWeight:
        value = RandomWeight(random, static_cast<float>(field.range.low),
                             static_cast<float>(field.range.high));
        break;
      case FieldKind::kRecordSize:
        // A size without a line of its own is 239, just as a path without one is empty: these are
        // the values that --show has to print when a later field brings in the block.
        value = given && Pick(random, 0, 1) == 0 ? "273" : "239";
        break;
      case FieldKind::kPath:
        value = given ? EscapedText(RandomBytes(random, 95)) : "";
        break;
      case FieldKind::kName:
        value = EscapedText(RandomBytes(random, 26));
        break;
      case FieldKind::kColor: {
        const int number = Pick(random, 1, 31);
        written = std::to_string(number);
        // The sequence of 31 is empty, and --show prints the bare number with no blank after it.
        value = number == 31 ? written : written + " " + EscapedText(ChartSequence(number));
        if (Pick(random, 0, 1) == 0) written = value;
        break;
      }
    }
    // Colours alone may be written differently from what --show prints; for the other kinds the
    // value serves as both.
    if (written.empty()) written = value;
    shown_values.push_back(value);
    // The value has been kept before this point, because a field without a line can still appear
    // in the shown text through a later block.
    if (!given) continue;
    const std::string name(field.name);
    switch (Pick(random, 0, 2)) {
      case 0:
        lines.push_back(name + " = " + written);
        break;
      case 1:  // the blank after "=" is dropped, so a value that starts with one needs it
        lines.push_back(name + (written.starts_with(' ') ? "= " : "=") + written);
        break;
      case 2:
        lines.push_back(" \t" + name + "\t  = " + written);
        break;
    }
    // A block's line brings in that block and every one before it.
    if (field.block == FieldBlock::kFivesBlock) blocks.fives_block = true;
    // The conditions run from the last block to the first, so that one given line sets the flags
    // down the whole chain: a webfolder line alone sets web, then period, then tail, and leaves
    // fives unset.
    if (field.block == FieldBlock::kWebBlock || blocks.fives_block) blocks.web_block = true;
    if (field.block == FieldBlock::kPeriodBlock || blocks.web_block) blocks.period_block = true;
    if (in_block) blocks.tail_block = true;
  }
  RandomText text;
  // A second pass, because the flags are complete only when the last field has been seen: a record
  // size that was not given is still shown if a FIVES path further on was.
  for (std::size_t i = 0; i < ConfigFields().size(); ++i) {
    const FieldBlock block = ConfigFields()[i].block;
    const bool held = block == FieldBlock::kRecord ||
                      (block == FieldBlock::kTailBlock && blocks.tail_block) ||
                      (block == FieldBlock::kPeriodBlock && blocks.period_block) ||
                      (block == FieldBlock::kWebBlock && blocks.web_block) ||
                      (block == FieldBlock::kFivesBlock && blocks.fives_block);
    if (held) text.shown += std::string(ConfigFields()[i].name) + " = " + shown_values[i] + "\n";
  }
  // The order of the lines must not matter to LoadText: text.shown is already built in the order
  // of ConfigFields, and the loaded file has to print as that text after any shuffle.
  std::shuffle(lines.begin(), lines.end(), random);
  const std::string line_end = Pick(random, 0, 1) == 0 ? "\n" : "\r\n";
  for (const std::string& line : lines) {
    if (Pick(random, 0, 5) == 0) text.given += " \t" + line_end;
    // The comment holds a copy of the line that follows. If it were taken as a setting, the field
    // would be reported as given twice.
    if (Pick(random, 0, 5) == 0) text.given += "  # " + line + line_end;
    text.given += line + line_end;
  }
  return text;
}

TEST(ConfigScript, ShowThenLoadGivesTheFileThatLoadWroteByteForByte) {
  std::mt19937 random(28);
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE("configuration " + std::to_string(i));
    const RandomText text = RandomConfigText(random);
    const LoadedText loaded = LoadText(text.given, "t.txt");
    ASSERT_EQ(loaded.errors, "") << text.given;
    // The freely written text has to save to bytes that print as text.shown, and that printed text
    // has to save to the same bytes again. The first step shows that the values arrive, the second
    // that printing loses nothing the file needs.
    const std::vector<unsigned char> bytes = SavedBytes(loaded.settings);
    ASSERT_EQ(ConfigText(bytes), text.shown) << text.given;
    const LoadedText again = LoadText(text.shown, "shown.txt");
    ASSERT_EQ(again.errors, "");
    ASSERT_EQ(SavedBytes(again.settings), bytes) << text.shown;
  }
  // The same with the programs, through files.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    TempDir dir;
    // The generator goes on from where the 400 texts above left it, so these are new
    // configurations rather than the first four again.
    const RandomText text = RandomConfigText(random);
    RunResult loaded =
        RunProgram({kVexalcfg, "--load", "-", "a.cfg"}, {.input = text.given, .dir = dir.path()});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.errors;
    ShowIntoLoad(dir);
    const std::optional<std::string> a = ReadFile(dir.File("a.cfg"));
    // Two missing files would compare equal in the next check, and the text of a missing one
    // cannot be read.
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(ReadFile(dir.File("b.cfg")), a);
    EXPECT_EQ(TextOf(*a), text.shown);
  }
}

// The image is filled with q, so a byte that --set changed without need would show. It is 1010
// bytes long: the record, the record-size block and the period block reach to 1003, and seven
// bytes follow them.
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
  // A number, a colour, a name, the record size and a path change in one call. The empty
  // snapshotdir is an assignment too, and empties the folder.
  RunResult r = RunProgram({kVexalcfg, "--set", "userstoshow=7", "bupcolor=1", "excluded[2]=Bob",
                            "recordsize=273", "snapshotdir=", path});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.output, "");
  // The changes laid over the old image. A text changes only up to its NUL: Bob and a NUL over
  // Sysop leave the old p and its NUL behind them. The record size stands four bytes into the
  // block at 691, and the snapshot folder, the third path of the block at 699, stands at 699 + 4 +
  // 200 = 903, where emptying it changes one byte.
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

// Blocks that the file has are edited in place; those that it lacks are added with 239 and zeros.
// Unlike a line for --load, an empty value for a block that the file lacks adds nothing.
TEST(ConfigScript, SetAddsTheBlockOfAFieldAndTheBlocksBeforeIt) {
  using std::string_literals::operator""s;
  const std::string record = ImageBytes(691).U16(testing::kAtUsers, 4).str();
  const std::string tail("VXE1\x11\x01\0\0", 8);
  // Pads to 100 bytes but keeps what raw holds after a NUL, so that a case can plant old bytes
  // behind a path.
  auto path = [](const std::string& raw) { return raw + std::string(100 - raw.size(), '\0'); };
  const std::string period = "VXH1" + path("w\0old"s) + path("") + path("snaps");
  const std::string web = "VXW1" + path("/www");
  const std::string new_blocks = std::string("VXE1\xef\0\0\0", 8) + "VXH1" +
                                 std::string(300, '\0') + "VXW1" + std::string(100, '\0');
  const std::string fives = "VXF1" + path("/old/f\0junk"s) + path("wf") + path("mf");
  // In the third case the 310 bytes after the web folder do not start with VXF1 and so are no
  // FIVES block: the new block covers 304 of them and the last six stay. In the fourth, /n and its
  // NUL cover the first three bytes of /old/f, and d/f stays behind them with the rest of the old
  // field.
  const struct {
    const char* what;
    std::string old;  // the file's bytes after the record
    std::string assignment;
    std::string saved;  // the file's bytes after the record, after --set
  } cases[] = {
      {"a FIVES path on the record alone: 1411 bytes, the new blocks zero-filled", "",
       "fivesfile=/f", new_blocks + "VXF1" + path("/f") + path("") + path("")},
      {"an empty FIVES path on the record alone adds no block, as for the other blocks", "",
       "fivesfile=", ""},
      {"a FIVES path after the three blocks, bytes after the FIVES block kept",
       tail + period + web + std::string(310, 'x'), "monthfivesfile=m",
       tail + period + web + "VXF1" + path("") + path("") + path("m") + "xxxxxx"},
      {"a FIVES path in the file's block: the bytes after its NUL kept",
       tail + period + web + fives, "fivesfile=/n",
       tail + period + web + "VXF1" + path("/n\0d/f\0junk"s) + path("wf") + path("mf")},
      {"an emptied FIVES path: the block stays", tail + period + web + fives, "weekfivesfile=",
       tail + period + web + "VXF1" + path("/old/f\0junk"s) + path("\0f"s) + path("mf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, so it starts from exactly the bytes it names.
    TempDir dir;
    const std::string file = dir.File("board.cfg");
    WriteFile(file, record + c.old);
    RunResult r = RunProgram({kVexalcfg, "--set", c.assignment, file});
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_EQ(ReadFile(file), record + c.saved);
  }
}

TEST(ConfigScript, NothingIsWrittenOnARefusalOrALock) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  const std::string old = ImageBytes(691).U16(testing::kAtUsers, 10).str();
  WriteFile(path, old);
  const std::string text = TextOf(old);
  std::string bad = text + "userstoshow = 3\n";
  // The callpoints line is the fourth of the text and the added userstoshow the 28th, the numbers
  // that the errors below have to name. The 15 characters replaced are the old line with its line
  // end.
  bad.replace(bad.find("callpoints = 0\n"), 15, "callpoints = 5 # ten users\n");
  WriteFile(dir.File("bad.txt"), bad);
  WriteFile(dir.File("good.txt"), text);

  // The first assignment would be taken by itself; the three bad ones after it hold it back too.
  // They are reported in the order in which they were given.
  RunResult set = RunProgram({kVexalcfg, "--set", "userstoshow=5", "fupcolor=0", "callpoints=abc",
                              "userfile=a\\x00b", path});
  EXPECT_EQ(set.exit_code, 99);
  EXPECT_EQ(set.errors,
            "vexalcfg: fupcolor: not a colour number from 1 to 31\n"
            "vexalcfg: callpoints: not a number\n"
            "vexalcfg: userfile: holds a NUL\n");
  EXPECT_EQ(set.output, "");
  RunResult load = RunProgram({kVexalcfg, "--load", dir.File("bad.txt"), path});
  EXPECT_EQ(load.exit_code, 99);
  EXPECT_EQ(load.errors, "vexalcfg: " + dir.File("bad.txt") +
                             ":4: callpoints: not a number\n"
                             "vexalcfg: " +
                             dir.File("bad.txt") +
                             ":28: userstoshow: given twice (first on line 1)\n");
  // A refused text leaves no new.cfg behind, not even an empty one.
  RunResult to_new = RunProgram({kVexalcfg, "--load", dir.File("bad.txt"), dir.File("new.cfg")});
  EXPECT_EQ(to_new.exit_code, 99);
  EXPECT_FALSE(testing::FileExists(dir.File("new.cfg")));
  EXPECT_EQ(ReadFile(path), old);

  {
    UniqueFd held(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A shared lock is enough to keep the editor out, because it needs an exclusive one. The lock
    // from flock belongs to this open file, so a child process that opens the path itself is shut
    // out although this test started it.
    ASSERT_EQ(::flock(held.get(), LOCK_SH | LOCK_NB), 0);  // as a run of vexal holds it
    // Both commands would succeed without the lock, so the lock is the one thing that can refuse
    // them.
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
  // One byte short of the 691 bytes of a record. A field can be changed only in a whole record,
  // whereas --load brings a new one and so takes a damaged file too.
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
  // Here 0x0111 is 273 and 0x00ef is 239, each with its low byte first; the two blocks differ in
  // nothing else.
  const std::string tail273("VXE1\x11\x01\0\0", 8);
  const std::string tail239("VXE1\xef\x00\0\0", 8);
  const std::string empty_period = "VXH1" + std::string(300, '\0');
  const std::string empty_web = "VXW1" + std::string(100, '\0');
  std::string old_period = empty_period;
  // The name replaces as many bytes as it has characters, so the block keeps its length and the
  // one after it still starts where it should.
  old_period.replace(4, 8, "week.ans");
  std::string old_web = empty_web;
  old_web.replace(4, 3, "web");
  const std::string empty_fives = "VXF1" + std::string(300, '\0');
  std::string old_fives = empty_fives;
  old_fives.replace(4, 9, "fives.ans");
  // A block counts by its marker: in the third case x bytes stand where VXH1 would be, so the 1003
  // - 699 = 304 bytes after the record-size block stay as they are. The damaged file has 600
  // bytes, and the 691 that are written cover it whole.
  const struct {
    const char* what;
    std::string old;
    std::string text;
    std::string saved;
  } cases[] = {
      {"every block and bytes after them", fresh + tail273 + old_period + old_web + "AFTER",
       TextOf(fresh), fresh + tail239 + empty_period + empty_web + "AFTER"},
      {"the FIVES block too", fresh + tail273 + old_period + old_web + old_fives + "AFTER",
       TextOf(fresh), fresh + tail239 + empty_period + empty_web + empty_fives + "AFTER"},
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
  // An incomplete command line gives exit code 1 and the usage text, apart from the 99 that a
  // refused or unreadable file gives.
  RunResult usage = RunProgram({kVexalcfg, "--load", "-"});
  EXPECT_EQ(usage.exit_code, 1);
  EXPECT_NE(usage.errors.find("vexalcfg --load TEXTFILE"), std::string::npos);
  RunResult no_text = RunProgram({kVexalcfg, "--load", dir.File("none.txt"), path});
  EXPECT_EQ(no_text.exit_code, 99);
  EXPECT_EQ(no_text.errors, "vexalcfg: " + dir.File("none.txt") + ": No such file or directory\n");
}

}  // namespace
}  // namespace vexal
