// Fixtures of the fault and concurrency tests: the board of tests/support with
// a private copy of vexal that a run as nobody can reach, and the helpers
// that give a board to nobody and read a run's results.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
#include "tests/support/board.h"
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
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::User;
using testing::UserFile;
using testing::WaitForFileText;
using testing::WithPath;
using testing::WriteFile;

/// When running as root, gives `dir` and all it holds to nobody, so that a
/// child run as nobody meets only the permissions the test sets.
void GiveToNobody(const TempDir& dir);

/// The board of a test (tests/support/board.h) with a copy of vexal in bin/
/// that a child run as nobody can reach.
struct Board : testing::Board {
  explicit Board(const TempDir& dir);

  std::string program;
};

/// Makes a socket at `path`, as a server would; a failure fails the test.
void MakeSocket(const std::string& path);

/// The last line of a text (without its line end), or "" for an empty text.
std::string LastLine(std::string_view text);

/// Replaces the digits of every "Last updated" date and time with '#', so that
/// bulletins of runs made in different minutes compare equal.
std::string MaskDates(std::string text);

}  // namespace vexal::faults
