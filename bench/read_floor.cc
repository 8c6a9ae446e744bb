// vexal_read_floor [--record-size N] [--base SNAPSHOT]... USERFILE READINGS
// [BULLETIN BYTES]...: the file work of a generator run without its
// computing, the floor that a run is measured against. It reads each SNAPSHOT
// in one read of its size into memory of its own, as a run with period
// bulletins reads its bases, opens and empties every BULLETIN as the
// generator does, reads the user file of N-byte records (239 unless given)
// from its start to its end READINGS times in the blocks of the generator's
// reading (256 records into one buffer), then writes BYTES bytes to each
// bulletin through the generator's bulletin buffer and closes it, as a run
// writes its bulletins after its reading. With no bulletins it only reads. It
// prints the number of records read.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/replaced_file.h"
#include "common/tail_block.h"
#include "common/unique_fd.h"
#include "generator/bulletin_file.h"

namespace {

constexpr std::size_t kBlockRecords = 256;

/// Reads the file once in whole-record blocks; returns the records read.
unsigned long ReadOnce(int fd, std::span<unsigned char> buffer, std::size_t record_size) {
  unsigned long records = 0;
  for (long long offset = 0;;) {
    const std::size_t n = vexal::ReadFullAt(fd, buffer, offset).bytes / record_size;
    records += n;
    if (n < kBlockRecords) return records;
    offset += static_cast<long long>(n * record_size);
  }
}

/// The bytes of the file `path`, read in one read of its size into memory
/// that is not filled first; null when it cannot be read.
std::unique_ptr<unsigned char[]> ReadWhole(const char* path) {
  vexal::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) return nullptr;
  const auto size = static_cast<std::size_t>(st.st_size);
  auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
  if (vexal::ReadFullAt(fd.get(), std::span(bytes.get(), size), 0).bytes != size) return nullptr;
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t record_size = vexal::kOlderUserRecordSize;
  std::vector<std::unique_ptr<unsigned char[]>> bases;
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    const std::string option = argv[arg];
    if (option == "--record-size") {
      record_size = std::strtoul(argv[arg + 1], nullptr, 10);
    } else if (option == "--base") {
      bases.push_back(ReadWhole(argv[arg + 1]));
      if (!bases.back()) {
        std::perror(argv[arg + 1]);
        return 1;
      }
    } else {
      break;
    }
  }
  argc -= arg - 1;
  argv += arg - 1;
  if (argc < 3 || argc % 2 == 0 || record_size == 0) {
    std::fputs(
        "usage: vexal_read_floor [--record-size N] [--base SNAPSHOT]... USERFILE READINGS "
        "[BULLETIN BYTES]...\n",
        stderr);
    return 2;
  }
  vexal::UniqueFd fd(::open(argv[1], O_RDONLY | O_CLOEXEC));
  if (!fd) {
    std::perror(argv[1]);
    return 1;
  }
  const long readings = std::strtol(argv[2], nullptr, 10);
  struct Bulletin {
    vexal::ReplacedFile held;
    long bytes;
  };
  std::vector<Bulletin> bulletins;
  for (int i = 3; i + 1 < argc; i += 2) {
    vexal::FileError error;
    vexal::LocatedFile located;
    std::optional<vexal::ReplacedFile> held;
    if (vexal::LocateFile(argv[i], {}, located, error)) {
      held.emplace(vexal::ReplacedFile::Hold(located, vexal::Durability::kFlushedToDisk, error));
    }
    if (!held || !*held) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.Reason().c_str());
      return 1;
    }
    bulletins.push_back({std::move(*held), std::strtol(argv[i + 1], nullptr, 10)});
  }

  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlockRecords * record_size]);
  unsigned long records = 0;
  for (long reading = 0; reading < readings; ++reading) {
    records +=
        ReadOnce(fd.get(), std::span(buffer.get(), kBlockRecords * record_size), record_size);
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
