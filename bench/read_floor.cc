// vexal_read_floor USERFILE PASSES: reads the user file from its start PASSES
// times by the generator's own block reads (the same buffer size) and does
// nothing with the records: the floor that a generator run is measured against.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "common/unique_fd.h"
#include "generator/user_scan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: vexal_read_floor USERFILE PASSES\n", stderr);
    return 2;
  }
  vexal::UniqueFd fd(::open(argv[1], O_RDONLY | O_CLOEXEC));
  if (!fd) {
    std::perror(argv[1]);
    return 1;
  }
  const long passes = std::strtol(argv[2], nullptr, 10);
  vexal::UserScan scan(fd.get());
  unsigned long records = 0;
  for (long pass = 0; pass < passes; ++pass) {
    for (std::uint64_t first = 0;;) {
      std::size_t n = scan.ReadBlock(first);
      records += n;
      if (n < vexal::UserScan::kBlockRecords) break;
      first += n;
    }
  }
  std::printf("%lu\n", records);
  return 0;
}
