// Paths as both programs build and take them apart: a file named in a folder,
// and a path split into its folder and its last part. Nothing here looks at
// the file system.
#pragma once

#include <string>
#include <string_view>

namespace vexal {

/// The path of `name` in `folder` as the programs name it in their lines: the
/// folder as given, a "/" unless the folder is empty or already ends in one,
/// and the name.
std::string PathInFolder(std::string_view folder, std::string_view name);

/// A path's folder and last part.
struct PathParts {
  std::string folder;  // "." for a bare name, "/" for a name in the root
  std::string name;    // empty for a path that ends in "/"
};

/// `path` split at its last "/".
PathParts SplitPath(std::string_view path);

}  // namespace vexal
