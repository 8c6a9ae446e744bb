#include "common/info_option.h"

namespace vexal {

InfoOption InfoOptionOf(std::span<const std::string> args) {
  if (args.empty()) return InfoOption::kNone;
  if (args[0] == "--help") return InfoOption::kHelp;
  if (args[0] == "--version") return InfoOption::kVersion;
  return InfoOption::kNone;
}

}  // namespace vexal
