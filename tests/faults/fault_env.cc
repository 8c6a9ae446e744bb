#include "tests/faults/fault_env.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "common/unique_fd.h"

namespace vexal::faults {

namespace fs = std::filesystem;

void GiveToNobody(const TempDir& dir) {
  if (!RunningAsRoot()) return;
  const std::string& root = dir.path();
  if (::chown(root.c_str(), kNobodyUid, kNobodyGid) != 0) ADD_FAILURE() << "chown " << root;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (::lchown(entry.path().c_str(), kNobodyUid, kNobodyGid) != 0) {
      ADD_FAILURE() << "chown " << entry.path();
    }
  }
}

Board::Board(const TempDir& dir)
    : config_path(dir.File("board.cfg")),
      user_path(dir.File("users.dat")),
      apex_path(dir.File("apex.ans")),
      dregs_path(dir.File("dregs.ans")),
      tally_path(dir.File("tally.ans")),
      program(testing::CopyProgram(VEXAL_PROGRAM, dir.File("bin"))),
      log_path(dir.File("vexal.log")) {
  config.userstoshow = 10;
  config.kbuppoints = 1.0f;
  config.kbdownpoints = -1.0f;
  config.callpoints = 1.0f;
  config.fileuppoints = 1.0f;
  config.filedownpoints = -1.0f;
  config.msgpoints = 1.0f;
  testing::SetBoardPaths(config, dir.path());
  SetFieldText(config.rankcolor, "\x1b[31m");
  SetFieldText(config.namecolor, "\x1b[32m");
  SetFieldText(config.pointscolor, "\x1b[33m");
  SetFieldText(config.endcolor, "\x1b[0m");
}

std::string Board::ConfigImage() const {
  return periods ? testing::EncodeConfigWithPeriods(config, *periods)
                 : testing::EncodeConfig(config);
}

void Board::WriteConfig() const { WriteFile(config_path, ConfigImage()); }

void Board::WriteUsers(std::span<const User> users) const { WriteFile(user_path, UserFile(users)); }

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << "a socket path too long for the test";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
}

std::string LastLine(std::string_view text) {
  if (text.ends_with("\n")) text.remove_suffix(1);
  if (text.ends_with("\r")) text.remove_suffix(1);
  std::size_t nl = text.rfind('\n');
  return std::string(nl == std::string_view::npos ? text : text.substr(nl + 1));
}

std::string MaskDates(std::string text) {
  static const std::regex kDate(R"((Last updated:\x1b\[1;32m )\d+\.\d+\.\d+, \d\d\.\d\d)");
  return std::regex_replace(text, kDate, "$1#");
}

}  // namespace vexal::faults
