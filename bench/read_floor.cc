// vexal_read_floor USERFILE PASSES [BULLETIN BYTES]...: the file work of a
// generator run without its computing, the floor that a run is measured
// against. It opens and empties every BULLETIN as the generator does, reads the
// user file from its start PASSES times by the generator's own block reads
// (the same buffer), and after pass k writes BYTES bytes to the k-th bulletin
// through the generator's bulletin buffer and closes it, as a run writes each
// bulletin after its pass. With no bulletins it only reads.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/unique_fd.h"
#include "generator/bulletin_file.h"
#include "generator/user_scan.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fputs("usage: vexal_read_floor USERFILE PASSES [BULLETIN BYTES]...\n", stderr);
    return 2;
  }
  vexal::UniqueFd fd(::open(argv[1], O_RDONLY | O_CLOEXEC));
  if (!fd) {
    std::perror(argv[1]);
    return 1;
  }
  const long passes = std::strtol(argv[2], nullptr, 10);
  struct Bulletin {
    vexal::UniqueFd fd;
    long bytes;
  };
  std::vector<Bulletin> bulletins;
  for (int i = 3; i + 1 < argc; i += 2) {
    vexal::UniqueFd out = vexal::OpenBulletin(argv[i]);
    if (!out) {
      std::perror(argv[i]);
      return 1;
    }
    bulletins.push_back({std::move(out), std::strtol(argv[i + 1], nullptr, 10)});
  }
  // Written in pieces of a row's size, as the writers do.
  const std::string piece(100, 'x');

  vexal::UserScan scan(fd.get());
  unsigned long records = 0;
  for (long pass = 0; pass < passes; ++pass) {
    for (std::uint64_t first = 0;;) {
      std::size_t n = scan.ReadBlock(first);
      records += n;
      if (n < vexal::UserScan::kBlockRecords) break;
      first += n;
    }
    if (pass < static_cast<long>(bulletins.size())) {
      vexal::BulletinFile file(std::move(bulletins[pass].fd));
      for (long left = bulletins[pass].bytes; left > 0; left -= static_cast<long>(piece.size())) {
        file.Put(
            std::string_view(piece).substr(0, static_cast<std::size_t>(std::min<long>(left, 100))));
      }
      if (!file.Close()) return 1;
    }
  }
  std::printf("%lu\n", records);
  return 0;
}
