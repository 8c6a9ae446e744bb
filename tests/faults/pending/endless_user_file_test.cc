// Pending: fails against the generator as it stands (see the note below), so
// it is not built. Move it into tests/faults/CMakeLists.txt once it passes.
//
// A user file path that names a device which never reaches its end (a zero
// or random device, in a configuration made by other means) must not hang
// vexal. Today every pass reads whole records from it for ever: the run never
// gets past the first APEX pass.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <thread>

#include "tests/faults/fault_env.h"
#include "tests/faults/process.h"

namespace vexal::faults {
namespace {

TEST(EndlessUserFile, AZeroDeviceAsUserFileEndsTheRun) {
  TempDir dir;
  Board board(dir);
  std::string zero = dir / "zero";
  if (::mknod(zero.c_str(), S_IFCHR | 0444, makedev(1, 5)) != 0) zero = "/dev/zero";
  SetFieldText(board.config.userfile, zero);
  board.WriteConfig();

  Child run({board.program, board.config_path});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (run.Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(run.Running()) << "vexal still reads " << zero << " after 20 seconds";
  const int code = run.Wait();
  EXPECT_TRUE(code == 0 || code == 99) << code;
  const std::string last = LastLine(ReadFile(board.log_path).value_or(""));
  EXPECT_TRUE(last == "* VEXAL is terminating: Execution SUCCESSFULL" ||
              last.starts_with("* ERROR: "))
      << last;
}

}  // namespace
}  // namespace vexal::faults
