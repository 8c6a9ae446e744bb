#include "generator/log_path.h"

namespace vexal {

std::string RunLogPath(const char* vexal_log, std::span<const std::string> args) {
  if (vexal_log != nullptr && *vexal_log != '\0') return vexal_log;
  if (args.empty()) return kLogName;
  const std::string& config = args[0];
  const std::size_t slash = config.rfind('/');
  if (slash == std::string::npos) return kLogName;
  return config.substr(0, slash + 1) + kLogName;
}

}  // namespace vexal
