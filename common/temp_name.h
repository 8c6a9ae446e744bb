// The temporary file that a file is written under before it takes its place:
// a hidden name in the same folder, ".NAME.vexal-PID", with the file's name
// and the writer's process id, as the run names its bulletins' temporaries.
// A writer creates its temporary exclusively and holds an flock lock on it
// for as long as it exists, so that one that no process holds is known for
// the leftover of a killed writer and can be removed.
#pragma once

#include <string>

namespace vexal {

/// The temporary file beside `path` of the process `pid`.
std::string TempPathFor(const std::string& path, long pid);

/// Removes the temporary files beside `path`, of any writer, that no process
/// holds locked. Nothing else is touched; a folder that cannot be read is
/// passed over.
void RemoveUnheldTempFiles(const std::string& path);

}  // namespace vexal
