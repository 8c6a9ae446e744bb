// The one read of a configuration file: what it returns for each kind of
// file, and the refusal line that names the file's size.
#include "common/config_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <variant>

#include "common/unique_fd.h"

namespace vexal {
namespace {

using Why = NotAConfiguration::Why;

/// A file of its own in memory holding `bytes`.
UniqueFd FileHolding(const std::string& bytes) {
  UniqueFd fd(::memfd_create("config", MFD_CLOEXEC));
  EXPECT_TRUE(fd);
  EXPECT_EQ(::write(fd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

TEST(ConfigRead, ContentsRefusalOrError) {
  const std::string record(691, 'r');
  const struct {
    const char* name;
    std::string bytes;
    std::optional<Why> refused;  // none: a configuration
  } cases[] = {
      {"empty", "", Why::kTooShort},
      {"690 bytes", record.substr(1), Why::kTooShort},
      {"the record", record, {}},
      {"the record and the record-size block", record + std::string("VXE1\xef\0\0\0", 8), {}},
      {"a user file's 8604 bytes", std::string(8604, 'u'), Why::kForeign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UniqueFd fd = FileHolding(c.bytes);
    const ConfigRead read = ReadConfigFile(fd.get());
    if (!c.refused) {
      ASSERT_TRUE(std::holds_alternative<ConfigContents>(read.outcome));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<RefusedConfig>(read.outcome));
    const RefusedConfig& refused = std::get<RefusedConfig>(read.outcome);
    EXPECT_EQ(refused.why, *c.refused);
    EXPECT_EQ(refused.size, c.bytes.size()) << "the file's size, not the bytes read";
    // What arrived, and zeros after it.
    const std::size_t got = std::min(c.bytes.size(), read.image.size());
    EXPECT_EQ(std::string(read.image.begin(), read.image.begin() + got), c.bytes.substr(0, got));
    EXPECT_EQ(std::string(read.image.begin() + got, read.image.end()),
              std::string(read.image.size() - got, '\0'));
  }
}

TEST(ConfigRead, AFailedReadIsItsError) {
  // Its start is no mapped address: every read of it fails.
  UniqueFd fd(::open("/proc/self/mem", O_RDONLY | O_CLOEXEC));
  char byte;
  if (!fd || ::pread(fd.get(), &byte, 1, 0) >= 0) {
    GTEST_SKIP() << "a read of /proc/self/mem at offset 0 does not fail here";
  }
  const ConfigRead read = ReadConfigFile(fd.get());
  ASSERT_TRUE(std::holds_alternative<FileError>(read.outcome));
  EXPECT_EQ(std::get<FileError>(read.outcome).Reason(), "Input/output error");
}

TEST(ConfigRead, RefusalLineNamesTheProgramThePathAndTheSize) {
  EXPECT_EQ(RefusalLine("vexal", "users.dat", {Why::kForeign, 8604}),
            "vexal: users.dat is not a configuration file (8604 bytes)\n");
}

}  // namespace
}  // namespace vexal
