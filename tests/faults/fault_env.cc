#include "tests/faults/fault_env.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "common/coding.h"
#include "common/unique_fd.h"

namespace vexal::faults {

namespace fs = std::filesystem;

bool RunningAsRoot() { return ::geteuid() == 0; }

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vexal-faults-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
  std::error_code ec;
  // A case may have left directories without write or search permission.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void TempDir::GiveToNobody() const {
  if (!RunningAsRoot()) return;
  if (::chown(path_.c_str(), kNobodyUid, kNobodyGid) != 0) ADD_FAILURE() << "chown " << path_;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    if (::lchown(entry.path().c_str(), kNobodyUid, kNobodyGid) != 0) {
      ADD_FAILURE() << "chown " << entry.path();
    }
  }
}

std::optional<std::string> ReadFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
  }
  ::chmod(path.c_str(), mode);
}

void AppendFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot append to " << path;
}

std::string UserRecord(const User& user) {
  unsigned char rec[kUserrecBytes] = {};
  std::memcpy(rec, user.name.data(), std::min<std::size_t>(user.name.size(), 155));
  EncodeFixed16(rec + 155, user.calls);
  EncodeFixed16(rec + 157, user.msgsleft);
  EncodeFixed16(rec + 159, user.filesup);
  EncodeFixed16(rec + 161, user.filesdown);
  EncodeFixed16(rec + 173, user.timeinbank);
  EncodeFixed16(rec + 175, user.resume);
  EncodeFixed32(rec + 203, user.bytesup);
  EncodeFixed32(rec + 207, user.bytesdown);
  return std::string(reinterpret_cast<const char*>(rec), sizeof rec);
}

std::string UserFile(std::span<const User> users) {
  std::string out;
  out.reserve(users.size() * kUserrecBytes);
  for (const User& u : users) out += UserRecord(u);
  return out;
}

Board::Board(const TempDir& dir)
    : config_path(dir / "board.cfg"),
      user_path(dir / "users.dat"),
      apex_path(dir / "apex.ans"),
      dregs_path(dir / "dregs.ans"),
      tally_path(dir / "tally.ans"),
      program(dir / "bin/vexal"),
      log_path(dir / "bin/vexal.log") {
  config.userstoshow = 10;
  config.kbuppoints = 1.0f;
  config.kbdownpoints = -1.0f;
  config.callpoints = 1.0f;
  config.fileuppoints = 1.0f;
  config.filedownpoints = -1.0f;
  config.msgpoints = 1.0f;
  SetFieldText(config.userfile, user_path);
  SetFieldText(config.toplistfile, apex_path);
  SetFieldText(config.bottomlistfile, dregs_path);
  SetFieldText(config.statsfile, tally_path);
  SetFieldText(config.rankcolor, "\x1b[31m");
  SetFieldText(config.namecolor, "\x1b[32m");
  SetFieldText(config.pointscolor, "\x1b[33m");
  SetFieldText(config.endcolor, "\x1b[0m");
  fs::create_directory(dir / "bin");
  ::chmod((dir / "bin").c_str(), 0755);
  fs::copy_file(VEXAL_PROGRAM, program);
  ::chmod(program.c_str(), 0755);
}

std::string Board::ConfigImage() const {
  ConfrecImage image = EncodeConfrec(config);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

void Board::WriteConfig() const { WriteFile(config_path, ConfigImage()); }

void Board::WriteUsers(std::span<const User> users) const { WriteFile(user_path, UserFile(users)); }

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

std::vector<Row> ParseRows(std::string_view bulletin, const Confrec& config) {
  const std::string rank(FieldText(config.rankcolor));
  const std::string name(FieldText(config.namecolor));
  const std::string points(FieldText(config.pointscolor));
  const std::string end(FieldText(config.endcolor));
  std::vector<Row> rows;
  std::size_t pos = 0;
  while (pos < bulletin.size()) {
    std::size_t eol = bulletin.find("\r\n", pos);
    if (eol == std::string_view::npos) eol = bulletin.size();
    std::string_view line = bulletin.substr(pos, eol - pos);
    pos = eol + 2;
    if (!line.starts_with(rank)) continue;
    std::string_view rest = line.substr(rank.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || rest.substr(digits, 2) != ". ") continue;
    Row row;
    row.rank = std::atoi(std::string(rest.substr(0, digits)).c_str());
    std::size_t name_at = rest.find(name);
    std::size_t points_at = rest.rfind(points);
    if (name_at == std::string_view::npos || points_at == std::string_view::npos) continue;
    std::string cell(rest.substr(name_at + name.size(), 22));
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    row.name = cell;
    std::string_view tail = rest.substr(points_at + points.size());
    row.points = std::atol(std::string(tail.substr(0, tail.find(end))).c_str());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace vexal::faults
