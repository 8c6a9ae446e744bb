// Opening the files the generator reads, and the run log it appends to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/unique_fd.h"

namespace vexal {

/// Opens the configuration file read-only and holds a shared lock on it for as
/// long as it stays open, so that the editor cannot take it over mid-run.
/// Returns an invalid descriptor when the path cannot be opened, names a
/// directory, or is locked exclusively by another holder.
UniqueFd OpenConfigFile(const std::string& path);

/// Opens the board's user file read-only, without a lock: the board may keep
/// changing it. Returns an invalid descriptor for a path that cannot be opened
/// or does not name a regular file (a directory, a device, a pipe).
UniqueFd OpenUserFile(const std::string& path);

/// The size in bytes of the open file `fd`, or nullopt when it cannot be found.
std::optional<std::uint64_t> FileSizeOf(int fd);

/// Opens the run log for appending, creating it (0644 before the umask).
UniqueFd OpenRunLog(const std::string& path);

/// Clears O_NONBLOCK, with which every file is opened so that a FIFO cannot
/// hold an unattended run up in open(). Returns false on failure.
bool ClearNonBlocking(int fd);

}  // namespace vexal
