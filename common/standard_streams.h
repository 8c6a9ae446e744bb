// Both programs write their messages to standard output and the editor reads
// standard input. A program started with one of descriptors 0 to 2 closed
// would get that number for the first file it opens, and then write its
// messages into that file (or read its keys from it). Warnings, refusals and
// the reasons of failures go to standard error.
#pragma once

#include <string_view>

namespace vexal {

/// Opens /dev/null on any of descriptors 0 to 2 that is closed.
void OpenMissingStandardStreams();

/// Writes `text` to standard error, unbuffered; a failed write is ignored.
void WriteStandardError(std::string_view text);

}  // namespace vexal
