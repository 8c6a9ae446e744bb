// Pending: fails against the editor as it stands (see the note below), so it
// is not built. Move it into tests/faults/CMakeLists.txt once it passes.
//
// A piped line with no end in sight (a binary file or /dev/zero on standard
// input) must not make the editor hold the whole line: it reads the line to
// its end, refuses it, and its memory stays bounded. Today the line is kept
// whole in memory, so `vexalcfg new.cfg < /dev/zero` grows until the
// allocation fails and the program dies of std::bad_alloc (exit 134).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/faults/fault_env.h"
#include "tests/faults/process.h"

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

TEST(EndlessLine, EditorReadsAHugeLineInBoundedMemory) {
  TempDir dir;
  const std::string path = dir / "new.cfg";
  Child editor({VEXALCFG_PROGRAM, path}, ChildOptions{.input_pipe = true});
  ASSERT_TRUE(
      editor.WaitForOutput("How many users will be listed? [1-99]\n", std::chrono::seconds(30)));
  const std::string chunk(1 << 20, '7');
  long peak = 0;
  for (int mib = 0; mib < 256 && editor.Running(); ++mib) {
    editor.Write(chunk);
    peak = std::max(peak, ResidentKiB(editor.pid()));
  }
  editor.Write("\n");
  EXPECT_TRUE(editor.WaitForOutput("\nInvalid value!\n", std::chrono::seconds(30)));
  EXPECT_EQ(editor.Wait(), 99);  // the end of input at the prompt asked again
  EXPECT_LT(peak, 64 * 1024) << "KiB resident while reading a 256 MiB line";
  EXPECT_EQ(ReadFile(path), "");
}

}  // namespace
}  // namespace vexal::faults
