// The options that both programs take in place of the configuration path, as
// the whole first argument: "--help" or "-h", and "--version" or "-V". Any
// other first argument that begins with "-" is an unknown option and refused,
// so that a mistyped option never becomes the name of a new file; a
// configuration file whose name begins with "-" is given as "./-name".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vexal {

enum class InfoOption {
  kNone,     // a configuration path, or no argument at all
  kHelp,     // print the usage and exit with 0, touching no file
  kVersion,  // print the program's name and version and exit with 0
  kUnknown,  // refuse with UnknownOptionMessage, touching no file
};

/// What the first of `args` (the arguments after the program name) asks for.
InfoOption InfoOptionOf(std::span<const std::string> args);

/// The line that refuses the unknown option `option` of `program` ("vexal" or
/// "vexalcfg"), for standard error; the program's usage line follows it.
std::string UnknownOptionMessage(std::string_view program, const std::string& option);

}  // namespace vexal
