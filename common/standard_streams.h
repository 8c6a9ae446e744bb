// Both programs write their messages to standard output and the editor reads
// standard input. A program started with one of descriptors 0 to 2 closed
// would get that number for the first file it opens, and then write its
// messages into that file (or read its keys from it).
#pragma once

namespace vexal {

/// Opens /dev/null on any of descriptors 0 to 2 that is closed.
void OpenMissingStandardStreams();

}  // namespace vexal
