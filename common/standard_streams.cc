/*
 * Keeps descriptors 0 to 2 occupied and sends messages to descriptor 2.
 */
#include "common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/unique_fd.h"

namespace vexal {

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // open takes the lowest free number, so going upwards from 0 it yields fd.
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd) return;
  }
}

void WriteStandardError(std::string_view text) { WriteFull(STDERR_FILENO, text); }

}  // namespace vexal
