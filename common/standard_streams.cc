#include "common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace vexal {

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd) return;
  }
}

}  // namespace vexal
