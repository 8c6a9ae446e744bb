// Fixtures of the fault and concurrency tests: user records, and a board (configuration, user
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
#include "tests/support/files.h"
#include "tests/support/list_rows.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal::faults {

using testing::AppendFile;
using testing::Child;
using testing::ChildOptions;
using testing::EncodeUser;
using testing::kNobodyGid;
using testing::kNobodyUid;
using testing::ListedRow;
using testing::MakeDirectory;
using testing::ParseListRows;
using testing::ReadFile;
using testing::RunningAsRoot;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::User;
using testing::UserFile;
using testing::WaitForFileText;
using testing::WriteFile;

/// When running as root, gives `dir` and all it holds to nobody, so that a
/// child run as nobody meets only the permissions the test sets.
void GiveToNobody(const TempDir& dir);

/// A board in a directory: its configuration record (paths into the
/// directory, point weights of 1.0 and -1.0, plain colours, nothing excluded)
/// and the paths of its files. The program is a copy of vexal in bin/; its
/// run log is vexal.log beside the configuration.
struct Board {
  explicit Board(const TempDir& dir);

  /// Writes `config` to config_path.
  void WriteConfig() const;
  /// The encoded configuration, as WriteConfig stores it.
  std::string ConfigImage() const;
  void WriteUsers(std::span<const User> users) const;

  Confrec config;
  /// The WEEK and MONTH bulletins and the snapshot folder; none when unset.
  std::optional<testing::PeriodPaths> periods;
  std::string config_path;
  std::string user_path;
  std::string apex_path;
  std::string dregs_path;
  std::string tally_path;
  std::string program;
  std::string log_path;
};

/// Makes a socket at `path`, as a server would; a failure fails the test.
void MakeSocket(const std::string& path);

/// The last line of a text (without its line end), or "" for an empty text.
std::string LastLine(std::string_view text);

/// Replaces the digits of every "Last updated" date and time with '#', so that
/// bulletins of runs made in different minutes compare equal.
std::string MaskDates(std::string text);

}  // namespace vexal::faults
