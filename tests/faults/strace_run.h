// Runs of a built program under strace with a fault injected at a system
// call: killed just before its Nth write, or a read that fails, or a call held
// up for a moment. strace counts each system call of the set on its own, from
// the first call of the program on; `-P PATH` limits the count to the calls
// that touch one file. Where strace is not installed, StracePath() is empty
// and the tests that need it skip.
#pragma once

#include <string>
#include <vector>

namespace vexal::faults {

/// The path of the strace program found on PATH, or "" when there is none.
std::string StracePath();

/// `argv` run under the strace at `strace` with the fault `inject` (what
/// follows "-e inject=", such as "pwrite64:signal=KILL:when=3"), counting only
/// the calls that touch `only_path` when it is not empty. strace's own output
/// is dropped; a program that the fault killed ends the run with its signal.
std::vector<std::string> UnderStrace(const std::string& strace, const std::string& inject,
                                     const std::vector<std::string>& argv,
                                     const std::string& only_path = "");

}  // namespace vexal::faults
