// vexal_read_floor USERFILE READINGS [BULLETIN BYTES]...: the file work of a
// generator run without its computing, the floor that a run is measured
// against. It opens and empties every BULLETIN as the generator does, reads
// the older-layout user file from its start to its end READINGS times in the
// blocks of the generator's reading (256 records into one buffer), then
// writes BYTES bytes to each bulletin through the generator's bulletin buffer
// and closes it, as a run writes its bulletins after its reading. With no
// bulletins it only reads. It prints the number of records read.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/tail_block.h"
#include "common/unique_fd.h"
#include "generator/bulletin_file.h"

namespace {

constexpr std::size_t kBlockRecords = 256;
constexpr std::size_t kRecordSize = vexal::kOlderUserRecordSize;

/// Reads the file once in whole-record blocks; returns the records read.
unsigned long ReadOnce(int fd, std::span<unsigned char> buffer) {
  unsigned long records = 0;
  for (long long offset = 0;;) {
    const std::size_t n = vexal::ReadFullAt(fd, buffer, offset).bytes / kRecordSize;
    records += n;
    if (n < kBlockRecords) return records;
    offset += static_cast<long long>(n * kRecordSize);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fputs("usage: vexal_read_floor USERFILE READINGS [BULLETIN BYTES]...\n", stderr);
    return 2;
  }
  vexal::UniqueFd fd(::open(argv[1], O_RDONLY | O_CLOEXEC));
  if (!fd) {
    std::perror(argv[1]);
    return 1;
  }
  const long readings = std::strtol(argv[2], nullptr, 10);
  struct Bulletin {
    vexal::HeldBulletin held;
    long bytes;
  };
  std::vector<Bulletin> bulletins;
  for (int i = 3; i + 1 < argc; i += 2) {
    vexal::FileError error;
    vexal::HeldBulletin held = vexal::HeldBulletin::Open(argv[i], {}, error);
    if (!held) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.Reason().c_str());
      return 1;
    }
    bulletins.push_back({std::move(held), std::strtol(argv[i + 1], nullptr, 10)});
  }

  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlockRecords * kRecordSize]);
  unsigned long records = 0;
  for (long reading = 0; reading < readings; ++reading) {
    records += ReadOnce(fd.get(), std::span(buffer.get(), kBlockRecords * kRecordSize));
  }
  // Written in pieces of a row's size, as the writers do.
  const std::string piece(100, 'x');
  for (Bulletin& bulletin : bulletins) {
    vexal::FileError error;
    vexal::BulletinFile file(bulletin.held.Writer(error));
    for (long left = bulletin.bytes; left > 0; left -= static_cast<long>(piece.size())) {
      file.Put(
          std::string_view(piece).substr(0, static_cast<std::size_t>(std::min<long>(left, 100))));
    }
    if (!file.Close() || !bulletin.held.Replace(error)) return 1;
  }
  std::printf("%lu\n", records);
  return 0;
}
