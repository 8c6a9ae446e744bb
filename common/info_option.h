// The two options that both programs take in place of the configuration
// path: "--help" and "--version", as the whole first argument. Anything else
// in that place, even a name that begins with "--", is the path.
#pragma once

#include <span>
#include <string>

namespace vexal {

enum class InfoOption {
  kNone,     // a configuration path, or no argument at all
  kHelp,     // print the usage and exit with 0, touching no file
  kVersion,  // print the program's name and version and exit with 0
};

/// What the first of `args` (the arguments after the program name) asks for.
InfoOption InfoOptionOf(std::span<const std::string> args);

}  // namespace vexal
