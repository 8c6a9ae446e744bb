// The one read of a configuration file that both programs make: from the
// start of the open file, up to the largest configuration, and then decoded.
// A read that fails refuses the file, whatever it delivered before it failed,
// so that no program goes on with part of a configuration.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "common/config_contents.h"
#include "common/file_error.h"

namespace vexal {

/// A file that is no configuration: why, and its size in bytes as the
/// refusal names it.
struct RefusedConfig {
  NotAConfiguration::Why why;
  unsigned long long size;
};

/// What a read of a configuration file gave.
struct ConfigRead {
  /// The configuration, the refusal of a file that is none, or the error of
  /// the read that failed.
  std::variant<ConfigContents, RefusedConfig, FileError> outcome;
  /// The bytes that arrived, zeros after them: what a damaged file delivered
  /// is where the editor's new configuration starts.
  ConfigFileBytes image{};
};

/// Reads the configuration file open as `fd` from offset 0 into the largest
/// configuration's room, reading again after a short read until the room is
/// full, the file ends or a read fails, and decodes what arrived.
ConfigRead ReadConfigFile(int fd);

/// The line on standard error that refuses the file at `path` as `refused`
/// says, after `program`'s name: "vexal: PATH is not a configuration file (N
/// bytes)".
std::string RefusalLine(std::string_view program, const std::string& path,
                        const RefusedConfig& refused);

}  // namespace vexal
