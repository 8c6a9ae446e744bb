// The configuration file that this start of the editor created and has not
// saved yet, where a signal handler can reach it: an editor ended by a signal
// removes it, as one that ends without S in any other way does, so that the
// next start does not meet an empty file. The file is removed only while the
// path still names the file created (a file put there meanwhile stays).
#pragma once

#include <string>

namespace vexal {

/// Notes `path`, just created and open as `fd`.
void NoteCreatedFile(const std::string& path, int fd);

/// Forgets the file noted: it was saved, or removed already.
void ForgetCreatedFile();

/// From a signal handler (it only calls async-signal-safe functions): removes
/// the file noted, when there is one and the path still names it.
void RemoveCreatedFileOnSignal();

}  // namespace vexal
