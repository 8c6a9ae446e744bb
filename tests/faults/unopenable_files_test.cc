// Files that cannot be opened: directories where files are expected, read-only
// directories and files without permission. The permission cases only mean
// something without root's override, so when the tests run as root every
// program here runs as nobody, on files given to nobody.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/faults/fault_env.h"
#include "tests/support/process.h"

namespace vexal::faults {
namespace {

constexpr char kOldApex[] = "old APEX\r\n";
constexpr char kOldDregs[] = "old DREGS\r\n";
constexpr char kOldTally[] = "old TALLY\r\n";

std::string Format(const char* format, const std::string& path) {
  std::string out = format;
  out.replace(out.find("%s"), 2, path);
  return out;
}

/// A copy of `program` in the directory's bin/, where a child run as nobody
/// can reach it. Returns the copy's path.
std::string CopyProgram(const std::string& program, const TempDir& dir) {
  const std::string copy = dir.File("bin/" + std::filesystem::path(program).filename().string());
  std::filesystem::create_directories(dir.File("bin"));
  ::chmod(dir.File("bin").c_str(), 0755);
  std::filesystem::copy_file(program, copy);
  ::chmod(copy.c_str(), 0755);
  return copy;
}

void MakeDirectory(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
  ::chmod(path.c_str(), mode);
}

struct GeneratorCase {
  const char* name;
  /// Breaks one file of the board; returns the path that the messages name.
  std::function<std::string(const TempDir&, Board&)> setup;
  const char* console;  // with %s for the path
  const char* log;      // the log's last line, with %s; nullptr when no log is written
  /// The bulletins afterwards, APEX, DREGS, TALLY: 'o' old content, 'e' emptied,
  /// '-' not a regular file of the board (the broken path itself).
  const char* bulletins;
};

const GeneratorCase kGeneratorCases[] = {
    {"configuration path is a directory",
     [](const TempDir& dir, Board& b) {
       b.config_path = dir.File("cfgdir");
       MakeDirectory(b.config_path, 0755);
       return b.config_path;
     },
     "Can't open file %s for rb!\n", "* ERROR: Can't open file %s for binary read!", "ooo"},
    {"configuration without read permission",
     [](const TempDir&, Board& b) {
       ::chmod(b.config_path.c_str(), 0);
       return b.config_path;
     },
     "Can't open file %s for rb!\n", "* ERROR: Can't open file %s for binary read!", "ooo"},
    {"user file is a directory",
     [](const TempDir&, Board& b) {
       ::unlink(b.user_path.c_str());
       MakeDirectory(b.user_path, 0755);
       return b.user_path;
     },
     "FATAL ERROR: CAN'T OPEN BBBS USER FILE %s!!!\n",
     "* ERROR: Can't open BBBS user file %s for binary read!", "ooo"},
    {"user file without read permission",
     [](const TempDir&, Board& b) {
       ::chmod(b.user_path.c_str(), 0);
       return b.user_path;
     },
     "FATAL ERROR: CAN'T OPEN BBBS USER FILE %s!!!\n",
     "* ERROR: Can't open BBBS user file %s for binary read!", "ooo"},
    {"APEX path is a directory",
     [](const TempDir&, Board& b) {
       ::unlink(b.apex_path.c_str());
       MakeDirectory(b.apex_path, 0755);
       return b.apex_path;
     },
     "Can't open file %s for writing!\n", "* ERROR: Can't open file %s for text write!", "-oo"},
    {"APEX file is read-only",
     [](const TempDir&, Board& b) {
       ::chmod(b.apex_path.c_str(), 0444);
       return b.apex_path;
     },
     "Can't open file %s for writing!\n", "* ERROR: Can't open file %s for text write!", "ooo"},
    // Held with a shared lock by this very run: never cut, never written.
    {"APEX path is the configuration file",
     [](const TempDir&, Board& b) {
       SetFieldText(b.config.toplistfile, b.config_path);
       b.WriteConfig();
       return b.config_path;
     },
     "Can't open file %s for writing!\n", "* ERROR: Can't open file %s for text write!", "ooo"},
    // Each bulletin is locked as it is opened, so a second name for one file fails.
    {"DREGS path is the APEX file",
     [](const TempDir&, Board& b) {
       SetFieldText(b.config.bottomlistfile, b.apex_path);
       b.WriteConfig();
       return b.apex_path;
     },
     "Can't open file %s for writing!\n", "* ERROR: Can't open file %s for text write!", "e-o"},
    {"DREGS in a read-only directory",
     [](const TempDir& dir, Board& b) {
       MakeDirectory(dir.File("ro"), 0555);
       b.dregs_path = dir.File("ro/dregs.ans");
       SetFieldText(b.config.bottomlistfile, b.dregs_path);
       b.WriteConfig();
       return b.dregs_path;
     },
     "Can't open file %s for writing!\n", "* ERROR: Can't open file %s for text write!", "e-o"},
    {"TALLY path is a directory",
     [](const TempDir&, Board& b) {
       ::unlink(b.tally_path.c_str());
       MakeDirectory(b.tally_path, 0755);
       return b.tally_path;
     },
     // The TALLY line has no "* ERROR: " in front.
     "Can't open file %s for writing!\n", "Can't open file %s for text write!", "ee-"},
    {"run log in a read-only directory",
     [](const TempDir& dir, Board& b) {
       ::chmod((dir.File("bin")).c_str(), 0555);
       return b.log_path;
     },
     "Can't open file %s for at!\n", nullptr, "ooo"},
};

TEST(UnopenableFiles, GeneratorFailsWith99AndLeavesTheRightBulletins) {
  for (const GeneratorCase& c : kGeneratorCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    const User users[] = {{.username = "Ann", .calls = 5}};
    board.WriteUsers(users);
    WriteFile(board.apex_path, kOldApex);
    WriteFile(board.dregs_path, kOldDregs);
    WriteFile(board.tally_path, kOldTally);
    board.WriteConfig();
    const std::string path = c.setup(dir, board);
    GiveToNobody(dir);  // ownership only: the modes set above stay
    const std::optional<std::string> config = ReadFile(board.config_path);

    RunResult r = RunProgram({board.program, board.config_path}, {.as_nobody = true});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, Format(c.console, path));
    std::optional<std::string> log = ReadFile(board.log_path);
    if (c.log) {
      EXPECT_EQ(LastLine(log.value_or("")), Format(c.log, path));
    } else {
      EXPECT_FALSE(log.has_value());
    }
    EXPECT_EQ(ReadFile(board.config_path), config) << "the configuration changed";
    const std::string* paths[] = {&board.apex_path, &board.dregs_path, &board.tally_path};
    const char* olds[] = {kOldApex, kOldDregs, kOldTally};
    for (int i = 0; i < 3; ++i) {
      if (c.bulletins[i] == '-') continue;
      EXPECT_EQ(ReadFile(*paths[i]), c.bulletins[i] == 'o' ? olds[i] : "") << *paths[i];
    }
  }
}

struct EditorCase {
  const char* name;
  /// Places the configuration; returns its path.
  std::function<std::string(const TempDir&)> setup;
  const char* input;
  const char* output;  // with %s for the path
};

const EditorCase kEditorCases[] = {
    {"configuration path is a directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("cfgdir"), 0755);
       return dir.File("cfgdir");
     },
     "", "Can't open file %s for wb!\n"},
    {"new file in a read-only directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("ro"), 0555);
       return dir.File("ro/board.cfg");
     },
     "", "Can't open file %s for wb!\n"},
    {"read-only configuration file",
     [](const TempDir& dir) {
       WriteFile(dir.File("board.cfg"), std::string(kConfrecSize, 'x'), 0444);
       return dir.File("board.cfg");
     },
     "", "Can't open file %s for wb!\n"},
    {"damaged file in a read-only directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("ro"), 0755);
       WriteFile(dir.File("ro/board.cfg"), std::string(100, 'x'));
       ::chmod((dir.File("ro")).c_str(), 0555);
       return dir.File("ro/board.cfg");
     },
     "x",
     "An error occured when reading VEXAL configuration file %s: Press A to\nabort, any other "
     "key to DELETE it and continue\nCan't remove file %s! Terminating...\n"},
};

TEST(UnopenableFiles, EditorFailsWith99AndLeavesTheFile) {
  for (const EditorCase& c : kEditorCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // nobody may not reach the build tree (a clone in root's home), so the
    // editor runs from a copy in the test's own directory.
    const std::string editor = CopyProgram(VEXALCFG_PROGRAM, dir);
    const std::string path = c.setup(dir);
    GiveToNobody(dir);  // ownership only: the modes set above stay
    std::optional<std::string> before = ReadFile(path);

    RunResult r = RunProgram({editor, path}, {.input = c.input, .as_nobody = true});
    EXPECT_EQ(r.exit_code, 99);
    std::string expected = c.output;
    for (std::size_t at; (at = expected.find("%s")) != std::string::npos;) {
      expected.replace(at, 2, path);
    }
    EXPECT_EQ(r.output, expected);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    EXPECT_EQ(ReadFile(path), before);
  }
}

}  // namespace
}  // namespace vexal::faults
