// Configuration files that the editor cannot open, create or remove:
// directories where files are expected, read-only directories and files. The
// permission cases only mean something without root's override, so when the
// tests run as root the editor runs as nobody, on files given to nobody. The
// generator's failures are in generator_failures_test.cc.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/faults/fault_env.h"
#include "tests/support/board.h"
#include "tests/support/process.h"

namespace vexal::faults {
namespace {

struct EditorCase {
  const char* name;
  /// Places the configuration; returns its path.
  std::function<std::string(const TempDir&)> setup;
  const char* input;
  const char* output;  // with %s for the path
  const char* errors;  // standard error, with %s for the path
};

const EditorCase kEditorCases[] = {
    {"configuration path is a directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("cfgdir"), 0755);
       return dir.File("cfgdir");
     },
     "", "Can't open file %s for wb!\n", "vexalcfg: %s: Is a directory\n"},
    {"new file in a read-only directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("ro"), 0555);
       return dir.File("ro/board.cfg");
     },
     "", "Can't open file %s for wb!\n", "vexalcfg: %s: Permission denied\n"},
    {"read-only configuration file",
     [](const TempDir& dir) {
       WriteFile(dir.File("board.cfg"), std::string(kConfrecSize, 'x'), 0444);
       return dir.File("board.cfg");
     },
     "", "Can't open file %s for wb!\n", "vexalcfg: %s: Permission denied\n"},
    // Nothing is removed before S: the walk-through goes on and meets the end.
    {"damaged file in a read-only directory",
     [](const TempDir& dir) {
       MakeDirectory(dir.File("ro"), 0755);
       WriteFile(dir.File("ro/board.cfg"), std::string(100, 'x'));
       ::chmod((dir.File("ro")).c_str(), 0555);
       return dir.File("ro/board.cfg");
     },
     "x",
     "An error occured when reading VEXAL configuration file %s: Press A to\nabort, any other "
     "key to DELETE it and continue\n\x1b[H\x1b[2JHow many users will be listed? [1-99]\n",
     "vexalcfg: nothing saved\n"},
};

TEST(UnopenableFiles, EditorFailsWith99AndLeavesTheFile) {
  for (const EditorCase& c : kEditorCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // nobody may not reach the build tree (a clone in root's home), so the
    // editor runs from a copy in the test's own directory.
    const std::string editor = testing::CopyProgram(VEXALCFG_PROGRAM, dir.File("bin"));
    const std::string path = c.setup(dir);
    GiveToNobody(dir);  // ownership only: the modes set above stay
    std::optional<std::string> before = ReadFile(path);

    RunResult r = RunProgram({editor, path}, {.input = c.input, .as_nobody = true});
    EXPECT_EQ(r.exit_code, 99);
    // The end colours, however the editor ends.
    EXPECT_EQ(r.output, testing::WithPath(c.output, path) + "\x1b[0m");
    EXPECT_EQ(r.errors, testing::WithPath(c.errors, path));
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    EXPECT_EQ(ReadFile(path), before);
  }
}

}  // namespace
}  // namespace vexal::faults
