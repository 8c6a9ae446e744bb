// Test support: running a built program with its standard input taken from a
// string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"

namespace vexal::testing {

struct RunResult {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;     // standard output
  std::string err;     // standard error
};

/// Runs `program` with `args` in `dir`, its standard input read from `input`
/// (a file, not a terminal), or closed when `input` is nullopt, and waits for
/// it to end.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     std::optional<std::string_view> input, const std::string& dir);

}  // namespace vexal::testing
