// vexal_mkboard [--packed] DIR USERS USERSTOSHOW [DAYS [RECORD_SIZE]]: writes
// DIR/users.dat, USERS records of deterministic made-up figures in the layout
// of RECORD_SIZE (239, the default, or 273), and DIR/board.cfg, a
// configuration of that record size whose paths name that user file and three
// bulletins in DIR, and DIR/board-web.cfg, the same with the web folder
// DIR/web. With DAYS, also
// DIR/board-periods.cfg, the same with the WEEK and MONTH bulletins in DIR and
// the snapshot folder DIR/snapshots, and DIR/board-fives.cfg, that one with
// the FIVES, WEEK FIVES and MONTH FIVES bulletins in DIR too (and no web
// folder); the folder gets the snapshots of the DAYS days
// before today (by the local clock), each user's figures growing day by day
// up to those of the user file. With --packed, the user file lacks the first
// of those records, as BBBS leaves it when it packs the file after deleting
// that account, while the snapshots are still those of the board before the
// pack: every record then stands one place before its partner in the bases.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/clock.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_dates.h"
#include "tests/support/records.h"

namespace {

/// A small linear congruential generator: the same board every time.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }

 private:
  std::uint64_t state_ = 0x5eed;
};

bool WriteAll(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

/// The snapshot of `days` days ago: each figure of every user `days` / 64 of
/// it below today's, rounded down, so that nearly every user is active in
/// both periods.
vexal::Snapshot SnapshotDaysAgo(const vexal::Snapshot& today, int days) {
  vexal::Snapshot then;
  for (const vexal::SnapshotEntry& entry : today.Entries()) {
    vexal::UserFigures f = entry.figures;
    for (std::uint32_t* figure :
         {&f.calls, &f.msgsleft, &f.filesup, &f.filesdown, &f.kbup, &f.kbdown}) {
      *figure -= static_cast<std::uint32_t>(static_cast<std::uint64_t>(*figure) *
                                            static_cast<std::uint64_t>(days) / 64);
    }
    then.Add(entry.name, f);
  }
  return then;
}

}  // namespace

int main(int argc, char** argv) {
  const bool packed = argc > 1 && std::string_view(argv[1]) == "--packed";
  if (packed) {
    --argc;
    ++argv;
  }
  if (argc < 4 || argc > 6) {
    std::fputs("usage: vexal_mkboard [--packed] DIR USERS USERSTOSHOW [DAYS [RECORD_SIZE]]\n",
               stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const long users = std::strtol(argv[2], nullptr, 10);
  const long userstoshow = std::strtol(argv[3], nullptr, 10);
  const long days = argc >= 5 ? std::strtol(argv[4], nullptr, 10) : -1;
  const std::optional<vexal::UserrecLayout> layout = vexal::LayoutOfRecordSize(
      argc == 6 ? static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10))
                : vexal::kOlderUserRecordSize);
  if (!layout) {
    std::fputs("vexal_mkboard: RECORD_SIZE is 239 or 273\n", stderr);
    return 2;
  }
  const std::size_t record_size = vexal::RecordSizeOf(*layout);

  Lcg random;
  vexal::Snapshot reading;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(users) * record_size);
  for (long i = 0; i < users; ++i) {
    vexal::testing::User u;
    u.username = "User " + std::to_string(i);
    u.calls = random.Next() % 5000;
    u.msgsleft = random.Next() % 2000;
    u.filesup = random.Next() % 300;
    u.filesdown = random.Next() % 900;
    u.timeinbank = random.Next() % 600;
    u.resume = random.Next() % 2;
    // The older layout holds the amounts in bytes, not all of them whole kilobytes.
    vexal::testing::AmountsInBytes amounts;
    amounts.up = random.Next() % 400000000u;
    amounts.down = random.Next() % 900000000u;
    std::string record;
    if (*layout == vexal::UserrecLayout::kOlder) {
      record = vexal::testing::EncodeUser(u, amounts);
    } else {
      u.kbup = vexal::WholeKilobytes(amounts.up);
      u.kbdown = vexal::WholeKilobytes(amounts.down);
      record = vexal::testing::EncodeCurrentUser({.user = u});
    }
    reading.Add(u.username, {.calls = u.calls,
                             .msgsleft = u.msgsleft,
                             .filesup = u.filesup,
                             .filesdown = u.filesdown,
                             .kbup = vexal::WholeKilobytes(amounts.up),
                             .kbdown = vexal::WholeKilobytes(amounts.down)});
    std::copy(record.begin(), record.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(i * static_cast<long>(record_size)));
  }

  vexal::Confrec c;
  c.userstoshow = static_cast<std::int16_t>(userstoshow);
  c.kbuppoints = 0.02f;
  c.kbdownpoints = -0.01f;
  c.callpoints = 1.0f;
  c.fileuppoints = 5.0f;
  c.filedownpoints = -0.7f;
  c.msgpoints = 2.0f;
  vexal::testing::SetBoardPaths(c, dir);
  vexal::SetFieldText(c.excluded[0], "User 7");
  // A configuration of the current layout names its record size in the
  // blocks after the record; one without period paths makes no period bulletins.
  const auto size_field = static_cast<std::uint16_t>(record_size);
  const std::string plain = *layout == vexal::UserrecLayout::kOlder
                                ? vexal::testing::EncodeConfig(c)
                                : vexal::testing::EncodeConfigWithPeriods(c, {}, size_field);

  const std::string web =
      vexal::testing::EncodeConfigWithWebFolder(c, {}, dir + "/web", size_field);
  const std::size_t dropped = packed && users > 0 ? record_size : 0;
  if (!WriteAll(dir + "/users.dat", bytes.data() + dropped, bytes.size() - dropped) ||
      !WriteAll(dir + "/board.cfg", plain.data(), plain.size()) ||
      !WriteAll(dir + "/board-web.cfg", web.data(), web.size())) {
    std::fprintf(stderr, "vexal_mkboard: cannot write into %s\n", dir.c_str());
    return 1;
  }
  if (days < 0) return 0;

  const vexal::testing::PeriodPaths period_paths = {dir + "/week.ans", dir + "/month.ans",
                                                    dir + "/snapshots"};
  const std::string periods = vexal::testing::EncodeConfigWithPeriods(c, period_paths, size_field);
  const std::string fives = vexal::testing::EncodeConfigWithFives(
      c, period_paths, "", {dir + "/fives.ans", dir + "/weekfives.ans", dir + "/monthfives.ans"},
      size_field);
  const std::string folder = dir + "/snapshots";
  if (!WriteAll(dir + "/board-periods.cfg", periods.data(), periods.size()) ||
      !WriteAll(dir + "/board-fives.cfg", fives.data(), fives.size()) ||
      (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)) {
    std::fprintf(stderr, "vexal_mkboard: cannot write into %s\n", dir.c_str());
    return 1;
  }
  const vexal::CalendarDate today = vexal::DateOf(vexal::ReadSystemClock());
  for (int back = 1; back <= days; ++back) {
    const vexal::Snapshot then = SnapshotDaysAgo(reading, back);
    const std::string_view file = then.file_bytes();
    const std::string path = folder + "/" + vexal::SnapshotFileName(vexal::DaysBefore(today, back));
    if (!WriteAll(path, file.data(), file.size())) {
      std::fprintf(stderr, "vexal_mkboard: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
