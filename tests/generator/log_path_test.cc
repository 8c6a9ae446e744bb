// Where a run's log lies: beside the configuration file, or where VEXAL_LOG
// says; never beside the program.
#include "generator/log_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexal {
namespace {

TEST(LogPath, BesideTheConfigurationUnlessVexalLogNamesOne) {
  const struct {
    const char* vexal_log;  // nullptr: not set
    std::vector<std::string> args;
    std::string log;
  } cases[] = {
      {nullptr, {"/etc/vexal/board.cfg"}, "/etc/vexal/vexal.log"},
      {nullptr, {"boards/a/board.cfg", "ignored/x.cfg"}, "boards/a/vexal.log"},
      {nullptr, {"board.cfg"}, "vexal.log"},
      {nullptr, {"/board.cfg"}, "/vexal.log"},
      {nullptr, {"./board.cfg"}, "./vexal.log"},
      {nullptr, {"folder/"}, "folder/vexal.log"},  // not a file, but the folder is clear
      {nullptr, {}, "vexal.log"},
      // The dry run names the log that the run would write.
      {nullptr, {"--check", "/etc/vexal/board.cfg"}, "/etc/vexal/vexal.log"},
      {nullptr, {"--check"}, "vexal.log"},
      {"", {"/etc/vexal/board.cfg"}, "/etc/vexal/vexal.log"},  // empty: not set
      {"/var/log/vexal/board.log", {"/etc/vexal/board.cfg"}, "/var/log/vexal/board.log"},
      {"rel.log", {}, "rel.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0]);
    EXPECT_EQ(RunLogPath(c.vexal_log, c.args), c.log);
  }
}

}  // namespace
}  // namespace vexal
