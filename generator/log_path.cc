/*
 * Chooses the log's path by string work alone: the environment's value first, then the
 * configuration's folder.
 */
#include "generator/log_path.h"

#include "generator/platform.h"

namespace vexal {

std::string RunLogPath(const char* vexal_log, std::span<const std::string> args) {
  if (vexal_log != nullptr && *vexal_log != '\0') return vexal_log;
  // The dry run's configuration follows its option.
  if (!args.empty() && args[0] == kCheckOption) args = args.subspan(1);
  if (args.empty()) return kLogName;
  const std::string& config = args[0];
  const std::size_t slash = config.rfind('/');
  if (slash == std::string::npos) return kLogName;
  // The slash is kept, so "/a.cfg" gives "/vexal.log" and "bbs/a.cfg" gives "bbs/vexal.log".
  return config.substr(0, slash + 1) + kLogName;
}

}  // namespace vexal
