/*
 * Classifies a program's first argument and words the complaint about an unknown option.
 */
#include "common/info_option.h"

#include "common/text_format.h"

namespace vexal {
namespace {

constexpr char kUnknownOption[] =
    "%.*s: unknown option %s (a configuration file whose name begins with - is given as ./%s)\n";

}  // namespace

InfoOption InfoOptionOf(std::span<const std::string> args) {
  if (args.empty()) return InfoOption::kNone;
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") return InfoOption::kHelp;
  if (first == "--version" || first == "-V") return InfoOption::kVersion;
  // Reached only after the known options fail to match, so a lone "-" is unknown as well.
  if (first.starts_with("-")) return InfoOption::kUnknown;
  return InfoOption::kNone;
}

std::string UnknownOptionMessage(std::string_view program, const std::string& option) {
  // The program name is a view that may lack a NUL, so its length goes along as the int that
  // "%.*s" expects.
  return Format(kUnknownOption, static_cast<int>(program.size()), program.data(), option.c_str(),
                option.c_str());
}

}  // namespace vexal
