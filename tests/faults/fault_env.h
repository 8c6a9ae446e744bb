// Fixtures of the fault and concurrency tests: a temporary directory per test,
// whole-file reads and writes, user records, and a board (configuration, user
// file and the three bulletins in one directory) with a private copy of vexal,
// so that each test's run log lies in its own directory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"

namespace vexal::faults {

/// The unprivileged account that the permission cases run as when the tests
/// run as root (nobody and nogroup).
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

/// True when the tests run as root: permission cases then drop to nobody, and
/// the cases that mount a filesystem can run.
bool RunningAsRoot();

/// A fresh directory under the system's temporary directory (mode 0755, so an
/// unprivileged child can reach it), removed with its content on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// The path of `name` inside the directory.
  std::string operator/(std::string_view name) const;

  /// When running as root, gives the directory and all it holds to nobody, so
  /// that a child run as nobody meets only the permissions the test sets.
  void GiveToNobody() const;

 private:
  std::string path_;
};

/// The whole content of a regular file, or nullopt when there is none to read.
std::optional<std::string> ReadFile(const std::string& path);
/// Creates or replaces a file with `bytes`; a failure fails the test.
void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
/// Appends `bytes` to an existing file.
void AppendFile(const std::string& path, std::string_view bytes);

/// The figures of one record of the board's user file.
struct User {
  std::string name;  // stored from offset 0; up to 155 bytes, NUL-terminated when shorter
  std::uint16_t calls = 0;
  std::uint16_t msgsleft = 0;
  std::uint16_t filesup = 0;
  std::uint16_t filesdown = 0;
  std::uint16_t timeinbank = 0;
  std::uint16_t resume = 0;
  std::uint32_t bytesup = 0;
  std::uint32_t bytesdown = 0;
};

inline constexpr std::size_t kUserrecBytes = 239;

/// The 239-byte record of `user`.
std::string UserRecord(const User& user);
/// A user file of the given users, in order.
std::string UserFile(std::span<const User> users);

/// A board in a directory: its configuration record (paths into the
/// directory, point weights of 1.0 and -1.0, plain colours, nothing excluded)
/// and the paths of its files. The program is a copy of vexal in bin/, so its
/// run log is bin/vexal.log.
struct Board {
  explicit Board(const TempDir& dir);

  /// Writes `config` to config_path.
  void WriteConfig() const;
  /// The encoded configuration, as WriteConfig stores it.
  std::string ConfigImage() const;
  void WriteUsers(std::span<const User> users) const;

  Confrec config;
  std::string config_path;
  std::string user_path;
  std::string apex_path;
  std::string dregs_path;
  std::string tally_path;
  std::string program;
  std::string log_path;
};

/// The last line of a text (without its line end), or "" for an empty text.
std::string LastLine(std::string_view text);

/// Replaces the digits of every "Last updated" date and time with '#', so that
/// bulletins of runs made in different minutes compare equal.
std::string MaskDates(std::string text);

/// One ranked row of a list bulletin.
struct Row {
  int rank = 0;
  std::string name;  // the name cell without its padding blanks
  long points = 0;
};

/// The ranked rows of an APEX or DREGS bulletin written with the colours of
/// `config` (which must have distinct, non-empty rank, name and points
/// colours, as Board's have).
std::vector<Row> ParseRows(std::string_view bulletin, const Confrec& config);

}  // namespace vexal::faults
