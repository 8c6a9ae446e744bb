/*
 * Runs the generator on a temporary board directory with a recorded console and a fixed clock,
 * then holds the files left there against the stored ones. The run has to come first, because the
 * comparison only reads what the directory already contains.
 */
#include "tests/generator/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "generator/run.h"
#include "tests/support/generator_platform.h"

namespace vexal {

void ChartColors(Confrec& c) {
  SetFieldText(c.fupcolor, "\x1b[0;34m");
  SetFieldText(c.fdowncolor, "\x1b[0;32m");
  SetFieldText(c.bupcolor, "\x1b[0;36m");
  SetFieldText(c.bdowncolor, "\x1b[0;31m");
  SetFieldText(c.callscolor, "\x1b[0;35m");
  SetFieldText(c.msgcolor, "\x1b[0;33m");
  SetFieldText(c.namecolor, "\x1b[1;37m");
  SetFieldText(c.rankcolor, "\x1b[1;34m");
  SetFieldText(c.linecolor, "\x1b[1;30m");
  SetFieldText(c.pointscolor, "\x1b[1;32m");
  SetFieldText(c.endcolor, "\x1b[0;37m");
}

GoldenRun RunAtGoldenTime(const testing::TempDir& dir) {
  testing::RecordedPlatform recorded(dir.File("vexal.log"), kGoldenTime);
  const std::vector<std::string> args = {dir.File("board.cfg"), "ignored extra argument"};
  GoldenRun run;
  run.exit_code = RunGenerator(args, recorded.platform);
  run.console = recorded.console;
  run.errors = recorded.errors;
  return run;
}

std::string GoldenPath(const std::string& board, const char* file) {
  return std::string(VEXAL_GOLDEN_DIR) + "/" + board + "/" + file;
}

void ExpectGoldenFiles(const std::string& board, const testing::TempDir& dir) {
  // The variable only has to be present: an empty value or "0" also turns on rewriting.
  const bool update = std::getenv("VEXAL_UPDATE_GOLDEN") != nullptr;
  for (const char* file : kGoldenFiles) {
    const std::optional<std::string> written = testing::ReadFile(dir.File(file));
    if (update) {
      std::filesystem::create_directories(
          std::filesystem::path(GoldenPath(board, file)).parent_path());
      testing::WriteFile(GoldenPath(board, file), written.value_or(""));
    }
    // A missing output stays an empty optional and equals no string, so it fails even against an
    // empty golden file, also when rewriting. EXPECT_TRUE keeps both file contents out of the
    // failure message.
    EXPECT_TRUE(written == testing::ReadFile(GoldenPath(board, file)).value_or(""))
        << file << " differs from " << GoldenPath(board, file);
  }
}

}  // namespace vexal
