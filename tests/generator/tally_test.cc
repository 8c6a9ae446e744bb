#include "generator/lists/tally.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "common/unique_fd.h"
#include "common/version.h"
#include "generator/board_reading.h"
#include "generator/lists/credit.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"
#include "tests/support/tagged_colors.h"

namespace vexal {
namespace {

using testing::TaggedConfig;

#define LABEL18 "                  "

/// The TALLY's sums of a reading of the older user file `user_file`.
TallySums SumOverFile(const std::string& user_file, const Confrec& config) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("users.dat"), user_file);
  UniqueFd fd(::open(dir.File("users.dat").c_str(), O_RDONLY));
  UserScan scan(fd.get(), UserrecLayout::kOlder);
  return ReadBoard(scan, config, {}).tally;
}

TallySums SumOver(const std::vector<testing::User>& users, const Confrec& config) {
  return SumOverFile(testing::UserFile(users), config);
}

std::string Write(const TallySums& sums, const Confrec& config, std::string* log_text = nullptr) {
  testing::StringSink sink, log_sink;
  TextOut out(sink), log(log_sink);
  WriteTally(out, log, sums, ColorsOf(config), ClockReading{5, 3, 2026, 7, 9});
  if (log_text != nullptr) *log_text = log_sink.text;
  return sink.text;
}

TEST(Tally, ThreeUsersOneExcludedGiveEveryFigure) {
  Confrec config = TaggedConfig();
  SetFieldText(config.excluded[1], "Gone Away");
  testing::User excluded{"GONE AWAY", 500, 500, 500, 500, 500, 1, 1u << 20, 1u << 20};
  testing::User second{"Second", 10, 0, 10, 5, 30, 1, 1024, 1024};
  testing::User third{"Third", 21, 0, 30, 15, 0, 0, 0, 1024};
  std::string log;
  std::string text = Write(SumOver({excluded, second, third}, config), config, &log);

  const std::string title = std::string(BOLD_WHITE "                    TALLY v") + kVersion + " " +
                            kCredit + "                     " CRLF;
  // One line of the bulletin per line here.
  // clang-format off
  EXPECT_EQ(text,
      LINE TALLY_RULE CRLF +
      title +
      LINE TALLY_RULE CRLF
      CRLF
      "   " BOLD_CYAN "Total users: " BOLD_GREEN "3    " BOLD_CYAN "Users rejected: " BOLD_GREEN "1    " BOLD_CYAN "Last updated:" BOLD_GREEN " 5.3.2026, 07.09" CRLF
      WHITE CRLF
      "                " PTS "  Total messages left               : " RANK "0" CRLF
      LABEL18 PTS "Total MB uploaded                 : " RANK "1.00" CRLF
      LABEL18 PTS "Total MB downloaded               : " RANK "2.00" CRLF
      LABEL18 PTS "Total calls                       : " RANK "31" CRLF
      LABEL18 PTS "Total files uploaded              : " RANK "40" CRLF
      LABEL18 PTS "Total files downloaded            : " RANK "20" CRLF
      CRLF
      LABEL18 BUP "Average messages left per user    : " BDOWN "0.00" CRLF
      LABEL18 BUP "Average KB uploaded per user      : " BDOWN "512.00" CRLF
      LABEL18 BUP "Average KB downloaded per user    : " BDOWN "1024.00" CRLF
      LABEL18 BUP "Average calls per user            : " BDOWN "15.50" CRLF
      LABEL18 BUP "Average files uploaded per user   : " BDOWN "20.00" CRLF
      LABEL18 BUP "Average files downloaded per user : " BDOWN "10.00" CRLF
      LABEL18 BUP "Average up/down ratio (files)     : " BDOWN "1:0.50" CRLF
      LABEL18 BUP "Average ratio (bytes)             : " BDOWN "1:2.00" CRLF
      LABEL18 BUP "Average amount of time in bank    : " BDOWN "15.00" CRLF
      CRLF
      LABEL18 CALLS "Number of resumes written         : " MSG "1" CRLF
      CRLF
      "   " PTS "This BBBS has Kudos of " CALLS "252 " PTS "points. This rank may be used to compare" CRLF
      "   different bulletin board systems in the fields of activity and popularity." END CRLF
      CRLF);
  // clang-format on
  EXPECT_EQ(log, "TALLY header written" CRLF "TALLY first part written" CRLF
                 "TALLY second part written" CRLF);
}

TEST(Tally, SumsAndAveragesAreSinglePrecision) {
  // 257 users of 65535 calls: past 2^24 the float sum moves in steps of 2,
  // so it shows 16842496, not the exact 16842495.
  std::vector<testing::User> busy(257, testing::User{"u", 65535});
  EXPECT_EQ(SumOver(busy, Confrec{}).calls, 16842496.0f);

  // 40 users and 3 calls: the single-precision reciprocal of 40 lies above
  // 0.025, so the average shows 0.08 where an exact 3 / 40 would show 0.07.
  std::vector<testing::User> quiet(40, testing::User{"q"});
  quiet[0].calls = 3;
  std::string text = Write(SumOver(quiet, Confrec{}), Confrec{});
  EXPECT_NE(text.find("Average calls per user            : 0.08" CRLF), std::string::npos);

  // Bytes of a 239-byte record are cut to whole kilobytes per user before
  // they are summed.
  const testing::User half{"h"};
  const std::string halves = testing::EncodeUser(half, testing::AmountsInBytes{1536, 1023}) +
                             testing::EncodeUser(half, testing::AmountsInBytes{1536, 0});
  EXPECT_EQ(SumOverFile(halves, Confrec{}).kbup, 2.0f);
  EXPECT_EQ(SumOverFile(halves, Confrec{}).kbdown, 0.0f);
}

TEST(Tally, ZeroDivisorsGiveZero) {
  // No users at all: every average, ratio and the score are 0.
  std::string empty = Write(TallySums{}, Confrec{});
  for (const char* shown : {
           "Total users: " BOLD_GREEN "0    ",
           "Average messages left per user    : 0.00" CRLF,
           "Average files downloaded per user : 0.00" CRLF,
           "Average up/down ratio (files)     : 1:0.00" CRLF,
           "Average ratio (bytes)             : 1:0.00" CRLF,
           "Average amount of time in bank    : 0.00" CRLF,
           "Kudos of 0 points",
       }) {
    EXPECT_NE(empty.find(shown), std::string::npos) << shown;
  }

  // Downloads but no uploads: both ratios are 0, and the Kudos terms that
  // divide by the download sums still count.
  TallySums down_only;
  down_only.records = 2.0f;
  down_only.filesdown = 4.0f;
  down_only.kbdown = 8.0f;
  TallyFigures f = ComputeTally(down_only);
  EXPECT_EQ(f.files_ratio, 0.0);
  EXPECT_EQ(f.bytes_ratio, 0.0);
  EXPECT_EQ(f.avg_filesdown, 2.0f);

  // Uploads but no downloads: the two upload/download terms add 0.
  TallySums up_only;
  up_only.records = 1.0f;
  up_only.filesup = 4.0f;
  up_only.kbup = 8.0f;
  up_only.calls = 2.0f;
  EXPECT_EQ(ComputeTally(up_only).kudos, 10u);  // 5 x average calls
}

TEST(Tally, ScoreIsTruncatedAndClamped) {
  TallySums s;
  s.records = 2.0f;
  s.calls = 1.0f;  // 5 x 0.5 = 2.5
  EXPECT_EQ(ComputeTally(s).kudos, 2u);
  s.kbup = 1e8f;  // 50 x 1e8 / 1 = 5e9, past the 32-bit score
  s.kbdown = 1.0f;
  EXPECT_EQ(ComputeTally(s).kudos, 4294967295u);
}

TEST(Tally, ExcludedRecordsCountOnlyAsRecordsAndRejects) {
  Confrec config;
  SetFieldText(config.excluded[0], "Gone");
  testing::User gone{"gone", 9, 9, 9, 9, 9, 1, 9, 9};
  std::vector<testing::User> users(3, gone);
  users.push_back(testing::User{"Here", 1});
  users[1].resume = 0;
  TallySums s = SumOver(users, config);
  EXPECT_EQ(s.records, 4.0f);
  EXPECT_EQ(s.rejected, 3u);
  EXPECT_EQ(s.resumes, 0u);
  EXPECT_EQ(s.calls, 1.0f);
  EXPECT_EQ(s.timeinbank, 0u);
  EXPECT_EQ(s.msgs + s.kbup + s.kbdown + s.filesup + s.filesdown, 0.0f);
}

}  // namespace
}  // namespace vexal
