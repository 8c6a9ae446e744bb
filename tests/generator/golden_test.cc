// Whole boards against reviewed golden files: the three bulletins and the run
// log, byte for byte. The boards run in-process with a fixed clock, so they
// run on every machine; one board also runs through the real executable.
//
// To look at a golden file: `cat -v tests/generator/golden/mixed/apex.ans`
// shows the escapes and the CR LF line ends, `cat` on an ANSI terminal shows
// the colours. After a reviewed change of an output,
// VEXAL_UPDATE_GOLDEN=1 build/tests/generator/generator_tests --gtest_filter='Golden*'
// rewrites them.
#include "tests/generator/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/exit_codes.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

/// kGoldenTime for libfaketime, in UTC.
constexpr char kFakeTime[] = "@2026-03-05 07:09:00";

/// A user of a golden board, and the two amounts in bytes as its 239-byte
/// record holds them.
struct GoldenUser {
  testing::User user;
  testing::AmountsInBytes bytes;
};

GoldenUser BoardUser(std::string name, std::uint16_t calls, std::uint16_t msgs,
                     std::uint16_t filesup, std::uint16_t filesdown, std::uint32_t bytesup,
                     std::uint32_t bytesdown, std::uint16_t timeinbank = 0,
                     std::uint16_t resume = 0) {
  return {{std::move(name), calls, msgs, filesup, filesdown, timeinbank, resume},
          {bytesup, bytesdown}};
}

/// A board of the golden tests: its configuration and user file.
struct GoldenBoard {
  const char* name;
  std::function<void(Confrec&)> configure;
  std::vector<GoldenUser> users;
  std::string user_file_tail;  // bytes after the last whole record
  std::size_t config_size;
};

std::vector<GoldenBoard> GoldenBoards() {
  return {
      {"mixed",
       [](Confrec& c) {
         c.userstoshow = 11;
         testing::SetPointWeights(c, {.kbup = 0.5f,
                                      .kbdown = -0.1f,
                                      .call = 1.0f,
                                      .fileup = 2.0f,
                                      .filedown = -0.7f,
                                      .msg = 0.3f});
         ChartColors(c);
         SetFieldText(c.excluded[0], "Sysop");
         SetFieldText(c.excluded[1], "Guest");
         SetFieldText(c.excluded[2], "");  // excludes records with an empty name
         SetFieldText(c.excluded[3], "Quinn Sayle");
         SetFieldText(c.excluded[4], "Quinn Sayle");
       },
       {
           BoardUser("SYSOP", 900, 800, 700, 10, 90000000, 1000000, 500, 1),
           BoardUser("Ann Archer", 120, 40, 12, 30, 5 << 20, 20 << 20, 60, 1),
           BoardUser("Bo Brandt", 80, 10, 0, 0, 0, 0),
           BoardUser("Cy Cole", 80, 10, 0, 0, 1023, 1023, 5),
           BoardUser("ILSE MARROW", 3, 0, 0, 0, 0, 0, 10, 1),
           BoardUser("Dee \x1b[5mBlink\x07", 15, 2, 1, 4, 300000, 900000),
           BoardUser("Jos\x82 Pe\xa4"
                     "a",
                     44, 21, 3, 8, 65536, 2 << 20, 45, 1),
           BoardUser("Extraordinarily Longnamed Person", 40000, 0, 0, 65535, 0, 0),
           BoardUser("Gil Grim", 5, 0, 0, 60, 0, 80 << 20),
           BoardUser("", 50, 50, 50, 50, 50, 50),
           BoardUser("quinn sayle", 70, 3, 2, 1, 0, 0, 0, 1),
           BoardUser("Hana Holt", 31, 7, 2, 2, 2048, 4096, 12),
           BoardUser("Ivo Ives", 9, 0, 1, 0, 0, 0),
           BoardUser("Kai Kern", 200, 150, 40, 10, 40 << 20, 3 << 20, 90, 1),
           BoardUser("Lu Lark", 1, 0, 0, 1, 0, 1 << 20),
           BoardUser("Mo Marsh", 60, 5, 5, 5, 1 << 20, 1 << 20, 3),
       },
       "",
       kConfrecSize},
      {"sparse",
       [](Confrec& c) {
         c.userstoshow = 4;
         testing::SetPointWeights(c, {.call = 1.0f, .msg = 0.1f});
         SetFieldText(c.excluded[0], "a");
         SetFieldText(c.excluded[1], "b");
         SetFieldText(c.excluded[2], "c");
         SetFieldText(c.excluded[3], "d");
         SetFieldText(c.excluded[4], "e");
       },
       {BoardUser("Nia North", 12, 10, 0, 0, 0, 0), BoardUser("Oz Orr", 12, 10, 0, 0, 0, 0),
        BoardUser("Pip Pym", 7, 0, 0, 0, 0, 0)},
       std::string(100, '\x7f'),
       kConfrecSize + 9},
      {"empty",
       [](Confrec& c) {
         c.userstoshow = 3;
         testing::SetPointWeights(c, {.call = 1.0f});
         ChartColors(c);
       },
       {},
       "",
       kConfrecSize},
  };
}

/// Writes `board`'s configuration and user file into `dir`; the four paths of
/// the configuration name files in `dir`.
void WriteBoard(const GoldenBoard& board, const TempDir& dir) {
  Confrec config;
  testing::SetBoardPaths(config, dir.path());
  board.configure(config);
  std::string config_bytes = testing::EncodeConfig(config);
  // A longer file is a configuration by the record-size block after the
  // record (239, its reserved bytes not 0); what follows is not read.
  if (board.config_size > kConfrecSize) config_bytes += std::string("VXE1\xef\x00", 6);
  config_bytes.resize(board.config_size, '\x5a');
  WriteFile(dir.File("board.cfg"), config_bytes);
  std::string users;
  for (const GoldenUser& u : board.users) users += testing::EncodeUser(u.user, u.bytes);
  WriteFile(dir.File("users.dat"), users + board.user_file_tail);
}

TEST(Golden, BoardsMatchTheirGoldenFiles) {
  for (const GoldenBoard& board : GoldenBoards()) {
    SCOPED_TRACE(board.name);
    TempDir dir;
    WriteBoard(board, dir);
    const GoldenRun run = RunAtGoldenTime(dir);
    EXPECT_EQ(run.exit_code, kExitSuccess);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors, "");
    ExpectGoldenFiles(board.name, dir);
  }
}

/// libfaketime, where it is installed, or "".
std::string FindLibfaketime() {
  for (const char* path :
       {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
        "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
        "/usr/lib64/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
        "/usr/local/lib/faketime/libfaketime.so.1"}) {
    if (testing::FileExists(path)) return path;
  }
  return "";
}

/// Replaces every date and time of a run ("5.3.2026, 07.09") with '#'.
std::string MaskTimes(std::string text) {
  static const std::regex kTime(R"(\d+\.\d+\.\d+, \d\d\.\d\d)");
  return std::regex_replace(text, kTime, "#");
}

TEST(Golden, RealExecutableWritesTheGoldenBoard) {
  // The executable adds what the in-process runs leave out: the log beside
  // the program, the console on standard output, the system clock. The clock
  // is pinned by preloading libfaketime where it is installed (directly, not
  // through the faketime wrapper, which leaves files in /dev/shm); elsewhere
  // the dates and times are masked on both sides.
  const GoldenBoard board = GoldenBoards().front();
  TempDir dir;
  WriteBoard(board, dir);
  const std::string program = testing::CopyProgram(VEXAL_BINARY, dir.path());

  testing::RunOptions options;
  options.dir = dir.path();
  options.env = {"TZ=UTC"};
  const std::string libfaketime = FindLibfaketime();
  if (!libfaketime.empty()) {
    options.env.push_back("LD_PRELOAD=" + libfaketime);
    options.env.push_back(std::string("FAKETIME=") + kFakeTime);
    options.env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    // libfaketime is loaded ahead of a sanitizer runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                          ":verify_asan_link_order=0");
  }
  testing::RunResult r = testing::RunProgram({program, "board.cfg"}, options);
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "");

  for (const char* file : kGoldenFiles) {
    std::string written = ReadFile(dir.File(file)).value_or("");
    std::string golden = ReadFile(GoldenPath(board.name, file)).value_or("");
    if (libfaketime.empty()) {
      written = MaskTimes(written);
      golden = MaskTimes(golden);
    }
    EXPECT_TRUE(written == golden) << file << " differs from " << GoldenPath(board.name, file);
  }
}

}  // namespace
}  // namespace vexal
