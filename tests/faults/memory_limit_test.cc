// A run that cannot get the memory a foreign file asks for ends as every
// failure does: exit code 99, its reason on standard error, no signal and no
// bulletin touched.
#include "tests/faults/memory_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/faults/fault_env.h"

namespace vexal::faults {
namespace {

TEST(MemoryLimit, AnAllocationThatFailsEndsTheRunWith99) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  TempDir dir;
  Board board(dir);
  WriteFile(board.apex_path, "old APEX\r\n");
  WriteFile(board.config_path,
            testing::EncodeConfigWithPeriods(
                board.config, {dir.File("week.ans"), dir.File("month.ans"), dir.File("snaps")}));
  // A sparse user file of 239 GiB: the run sizes its snapshot for a billion
  // records before it reads one, far beyond the limit set below.
  WriteFile(board.user_path, "");
  ASSERT_EQ(::truncate(board.user_path.c_str(), 239LL << 30), 0);
  RunResult r = RunProgram({"/bin/sh", "-c", "ulimit -v 262144 && exec \"$0\" \"$1\"",
                            board.program, board.config_path});
  EXPECT_EQ(r.exit_code, 99) << r.errors;
  EXPECT_EQ(r.errors, "vexal: Cannot allocate memory\n");
  EXPECT_EQ(ReadFile(board.apex_path), "old APEX\r\n");
  EXPECT_EQ(testing::FileNamesIn(dir.path()).size(), 6u)
      << "bin, board.cfg, users.dat, apex.ans, snaps, vexal.log";
}

}  // namespace
}  // namespace vexal::faults
