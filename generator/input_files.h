// Opening the files the generator reads: the configuration and the user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/file_open.h"
#include "common/unique_fd.h"

namespace vexal {

/// Opens the configuration file read-only and holds an exclusive lock on it
/// for as long as it stays open, so that neither the editor nor a second run
/// on it can start mid-run. A symbolic link is followed, whoever owns it: the
/// run only reads. Returns an invalid descriptor and sets `error` when the
/// path cannot be opened, names a directory, is no regular file (a FIFO, a
/// socket or a device, refused without waiting: NotRegular), or is locked by
/// another holder.
UniqueFd OpenConfigFile(const std::string& path, FileError& error);

/// Opens the board's user file read-only, without a lock: the board may keep
/// changing it. Returns an invalid descriptor and sets `error` for a path that
/// cannot be opened or does not name a regular file (a directory, a device, a
/// pipe).
UniqueFd OpenUserFile(const std::string& path, FileError& error);

/// The size in bytes of the open file `fd`, or nullopt when it cannot be found.
std::optional<std::uint64_t> FileSizeOf(int fd);

}  // namespace vexal
