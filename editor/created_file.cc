#include "editor/created_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace vexal {
namespace {

// Written only outside the handlers, read only by them; `g_noted` is set
// last and cleared first, so a handler never sees a half-written path.
char g_path[PATH_MAX];
int g_fd = -1;
volatile sig_atomic_t g_noted = 0;

}  // namespace

void NoteCreatedFile(const std::string& path, int fd) {
  g_noted = 0;
  if (path.size() >= sizeof g_path) return;  // no such path could be created
  std::memcpy(g_path, path.c_str(), path.size() + 1);
  g_fd = fd;
  g_noted = 1;
}

void ForgetCreatedFile() { g_noted = 0; }

void RemoveCreatedFileOnSignal() {
  if (!g_noted) return;
  struct stat ours;
  struct stat named;
  if (::fstat(g_fd, &ours) == 0 && ::stat(g_path, &named) == 0 && ours.st_dev == named.st_dev &&
      ours.st_ino == named.st_ino) {
    ::unlink(g_path);
  }
  g_noted = 0;
}

}  // namespace vexal
