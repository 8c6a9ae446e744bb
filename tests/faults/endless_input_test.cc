// Inputs that never end: a piped line with no end in sight (a binary file or
// /dev/zero on standard input) and a user file path that names a device which
// never reaches its end (a zero or random device, in a configuration made by
// other means). Neither may hang a program or make its memory grow without
// bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/faults/fault_env.h"
#include "tests/support/process.h"
#include "tests/support/time_scale.h"

namespace vexal::faults {
namespace {

/// The resident memory of a process in KiB, from /proc; 0 when it is gone.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The editor reads the line to its end and refuses it, in bounded memory.
TEST(EndlessInput, EditorReadsAHugeLineInBoundedMemory) {
  TempDir dir;
  const std::string path = dir.File("new.cfg");
  Child editor({VEXALCFG_PROGRAM, path}, ChildOptions{.input_pipe = true});
  ASSERT_TRUE(editor.WaitForOutput("How many users will be listed? [1-99]\n",
                                   testing::Scaled(std::chrono::seconds(30))));
  const std::string chunk(1 << 20, '7');
  long peak = 0;
  for (int mib = 0; mib < 48 && editor.Running(); ++mib) {
    editor.Write(chunk);
    peak = std::max(peak, ResidentKiB(editor.pid()));
  }
  editor.Write("\n");
  EXPECT_TRUE(
      editor.WaitForOutput("\nInvalid value!\n", testing::Scaled(std::chrono::seconds(30))));
  EXPECT_EQ(editor.Wait(), 99);  // the end of input at the prompt asked again
  EXPECT_LT(peak, 24 * 1024) << "KiB resident while reading a 48 MiB line";
  EXPECT_EQ(ReadFile(path), std::nullopt);  // the new file is removed again
}

TEST(EndlessInput, ZeroDeviceAsUserFileEndsTheRun) {
  TempDir dir;
  Board board(dir);
  // A node of its own where root may make one (and the filesystem opens it).
  std::string zero = dir.File("zero");
  if (::mknod(zero.c_str(), S_IFCHR | 0444, makedev(1, 5)) != 0 ||
      !UniqueFd(::open(zero.c_str(), O_RDONLY | O_CLOEXEC)).valid()) {
    zero = "/dev/zero";
  }
  SetFieldText(board.config.userfile, zero);
  board.WriteConfig();

  Child run({board.program, board.config_path});
  const auto deadline =
      std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(20));
  while (run.Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(testing::kPollInterval);
  }
  ASSERT_FALSE(run.Running()) << "vexal still reads " << zero << " after 20 seconds (scaled)";
  const int code = run.Wait();
  EXPECT_TRUE(code == 0 || code == 99) << code;
  const std::string last = LastLine(ReadFile(board.log_path).value_or(""));
  EXPECT_TRUE(last == "* VEXAL is terminating: Execution SUCCESSFULL" ||
              last.starts_with("* ERROR: "))
      << last;
}

}  // namespace
}  // namespace vexal::faults
