/*
 * Sets up a test board in a temporary folder and stores it as the files that a run reads. The
 * constructor fills in the paths and the configuration; a test may then change the members before
 * WriteConfig, since ConfigImage encodes what they hold at that moment.
 */
#include "tests/support/board.h"

namespace vexal::testing {

std::string WithPath(std::string text, std::string_view path) {
  // Stepping over the inserted path keeps a "%s" inside it from being replaced again: with "a %s
  // b" and "/t" the next search starts at 4.
  for (std::size_t at = 0; (at = text.find("%s", at)) != std::string::npos; at += path.size()) {
    text.replace(at, 2, path);
  }
  return text;
}

Board::Board(const TempDir& dir)
    : config_path(dir.File("board.cfg")),
      user_path(dir.File("users.dat")),
      apex_path(dir.File("apex.ans")),
      dregs_path(dir.File("dregs.ans")),
      tally_path(dir.File("tally.ans")),
      log_path(dir.File("vexal.log")) {
  config.userstoshow = 10;
  SetPointWeights(config, {.kbup = 1.0f,
                           .kbdown = -1.0f,
                           .call = 1.0f,
                           .fileup = 1.0f,
                           .filedown = -1.0f,
                           .msg = 1.0f});
  SetBoardPaths(config, dir.path());
  SetFieldText(config.rankcolor, "\x1b[31m");
  SetFieldText(config.namecolor, "\x1b[32m");
  SetFieldText(config.pointscolor, "\x1b[33m");
  SetFieldText(config.endcolor, "\x1b[0m");
}

std::string Board::ConfigImage() const {
  // The longest layout is tried first because it contains the shorter ones; an unset block inside
  // it is written with empty paths.
  if (fives) {
    return EncodeConfigWithFives(config, periods.value_or(PeriodPaths{}), web_folder.value_or(""),
                                 *fives);
  }
  if (web_folder)
    return EncodeConfigWithWebFolder(config, periods.value_or(PeriodPaths{}), *web_folder);
  if (periods) return EncodeConfigWithPeriods(config, *periods);
  return EncodeConfig(config);
}

void Board::WriteConfig() const { WriteFile(config_path, ConfigImage()); }

void Board::WriteUsers(std::span<const User> users) const { WriteFile(user_path, UserFile(users)); }

}  // namespace vexal::testing
