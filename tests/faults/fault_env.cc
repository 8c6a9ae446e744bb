/*
 * Sets up and reads back fault runs: hands a test folder's tree to nobody, puts a program copy
 * inside that folder, makes socket nodes, and reduces run output to comparable text. Ownership is
 * changed only for entries present at the time of the call, so the board and its files must be
 * made first.
 */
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
    // Changes a symbolic link itself, not the target, which may lie outside the folder.
    if (::lchown(entry.path().c_str(), kNobodyUid, kNobodyGid) != 0) {
      ADD_FAILURE() << "chown " << entry.path();
    }
  }
}

Board::Board(const TempDir& dir)
    : testing::Board(dir), program(testing::CopyProgram(VEXAL_PROGRAM, dir.File("bin"))) {}

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because the copy below includes the terminating null.
  ASSERT_LT(path.size(), sizeof address.sun_path) << "a socket path too long for the test";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
}

std::string LastLine(std::string_view text) {
  if (text.ends_with("\n")) text.remove_suffix(1);
  // Runs after the newline is dropped, so "a\r\nb\r\n" gives "b".
  if (text.ends_with("\r")) text.remove_suffix(1);
  std::size_t nl = text.rfind('\n');
  return std::string(nl == std::string_view::npos ? text : text.substr(nl + 1));
}

std::string MaskDates(std::string text) {
  static const std::regex kDate(R"((Last updated:\x1b\[1;32m )\d+\.\d+\.\d+, \d\d\.\d\d)");
  // Keeps the label and colour code; "1.2.2024, 10.05" becomes a single "#", whatever its length.
  return std::regex_replace(text, kDate, "$1#");
}

}  // namespace vexal::faults
