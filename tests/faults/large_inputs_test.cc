// Large and foreign inputs: counters past 32767, a userstoshow far beyond the
// board, weights that no editor would store, and text fields without a NUL.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"
#include "tests/support/process.h"
#include "tests/support/time_scale.h"

namespace vexal::faults {
namespace {

constexpr char kTotals[] =
    "Total users: \x1b[1;32m%d    \x1b[1;36mUsers rejected: \x1b[1;32m%d    ";

std::string Totals(int total, int rejected) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, kTotals, total, rejected);
  return buffer;
}

std::vector<std::string> Names(const std::vector<ListedRow>& rows) {
  std::vector<std::string> names;
  for (const ListedRow& r : rows) names.push_back(r.name);
  return names;
}

struct BigBoardCase {
  const char* name;
  int excluded;  // records named "Ghost", an excluded name
  int counted;   // records of other users, each with a resume
};

const BigBoardCase kBigBoardCases[] = {
    {"rejected count past 32767", 33000, 7000},
    {"resume count past 32767", 0, 40000},
};

TEST(LargeInputs, CountersOfFortyThousandRecordsPrintInFull) {
  for (const BigBoardCase& c : kBigBoardCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    board.config.userstoshow = 2;
    SetFieldText(board.config.excluded[0], "ghost");
    board.WriteConfig();
    std::vector<User> users(c.excluded, User{.username = "Ghost", .calls = 9, .resume = 1});
    for (int i = 0; i < c.counted; ++i) {
      users.push_back(User{.username = "User" + std::to_string(i), .calls = 1, .resume = 1});
    }
    board.WriteUsers(users);

    RunResult r = RunProgram({board.program, board.config_path});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const int total = c.excluded + c.counted;
    EXPECT_NE(ReadFile(board.apex_path).value_or("").find(Totals(total, c.excluded)),
              std::string::npos);
    EXPECT_NE(ReadFile(board.dregs_path).value_or("").find(Totals(total, c.excluded)),
              std::string::npos);
    const std::string tally = ReadFile(board.tally_path).value_or("");
    EXPECT_NE(tally.find(Totals(total, c.excluded)), std::string::npos) << tally;
    EXPECT_NE(
        tally.find("Number of resumes written         : " + std::to_string(c.counted) + "\r\n"),
        std::string::npos)
        << tally;
  }
}

struct UsersToShowCase {
  std::int16_t userstoshow;
  std::size_t rows;
};

// A board of five users with distinct points: the list ends after its five
// rows, and a negative count lists nobody.
const UsersToShowCase kUsersToShowCases[] = {{32767, 5}, {-1, 0}, {-32768, 0}};

TEST(LargeInputs, UsersToShowBeyondTheBoardEndsWithTheLastUser) {
  for (const UsersToShowCase& c : kUsersToShowCases) {
    SCOPED_TRACE(c.userstoshow);
    TempDir dir;
    Board board(dir);
    board.config.userstoshow = c.userstoshow;
    board.WriteConfig();
    const User users[] = {{.username = "Ann", .calls = 5},
                          {.username = "Bob", .calls = 9},
                          {.username = "Cid", .calls = 1},
                          {.username = "Dee", .calls = 7},
                          {.username = "Eve", .calls = 3}};
    board.WriteUsers(users);

    const auto start = std::chrono::steady_clock::now();
    RunResult r = RunProgram({board.program, board.config_path});
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing::Scaled(std::chrono::seconds(10)));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<std::string> top = {"Bob", "Dee", "Ann", "Eve", "Cid"};
    const std::vector<std::string> bottom = {"Cid", "Eve", "Ann", "Dee", "Bob"};
    EXPECT_EQ(Names(ParseListRows(ReadFile(board.apex_path).value_or(""), board.config)),
              std::vector<std::string>(top.begin(), top.begin() + c.rows));
    EXPECT_EQ(Names(ParseListRows(ReadFile(board.dregs_path).value_or(""), board.config)),
              std::vector<std::string>(bottom.begin(), bottom.begin() + c.rows));
    // The last "usercounter=" line of each list equals its number of rows.
    const std::string log = ReadFile(board.log_path).value_or("");
    const std::string last = "usercounter=" + std::to_string(c.rows) + "\r\n";
    EXPECT_NE(log.find(last + "APEX footer written"), std::string::npos) << log;
    EXPECT_NE(log.find(last + "DREGS footer written"), std::string::npos) << log;
  }
}

struct WeightCase {
  const char* name;
  float Confrec::*weight;
  float value;
  const char* footer;  // the footer's text for this weight, "LABEL: \x1b[1;32m" and the number
  std::vector<std::string> apex;
};

// Ann has 10 calls, Bob 100 KB up, Cid nothing; every other weight is 1.0
// (or -1.0). A sum that is not a number or out of range is never listed.
const WeightCase kWeightCases[] = {
    {"NaN message weight",
     &Confrec::msgpoints,
     std::numeric_limits<float>::quiet_NaN(),
     "MESSAGE: \x1b[1;32mnan    ",
     {}},
    {"infinite call weight", &Confrec::callpoints, INFINITY, "CALL: \x1b[1;32minf    ", {}},
    {"minus infinite download weight",
     &Confrec::kbdownpoints,
     -INFINITY,
     "DL KB: \x1b[1;32m-inf   ",
     {}},
    {"upload weight 1e30",
     &Confrec::kbuppoints,
     1e30f,
     "UP KB: \x1b[1;32m1000000015047466219876688855040.00 ",
     {"Ann", "Cid"}},
    {"message weight -1e30 times no messages",
     &Confrec::msgpoints,
     -1e30f,
     "MESSAGE: \x1b[1;32m-1000000015047466219876688855040.00 ",
     {"Bob", "Ann", "Cid"}},
};

TEST(LargeInputs, ForeignWeightsGiveACompleteRun) {
  for (const WeightCase& c : kWeightCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    board.config.*c.weight = c.value;
    board.WriteConfig();
    const User users[] = {
        {.username = "Ann", .calls = 10}, {.username = "Bob", .kbup = 100}, {.username = "Cid"}};
    board.WriteUsers(users);

    RunResult r = RunProgram({board.program, board.config_path});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string apex = ReadFile(board.apex_path).value_or("");
    EXPECT_EQ(Names(ParseListRows(apex, board.config)), c.apex);
    EXPECT_NE(apex.find(c.footer), std::string::npos) << apex;
    EXPECT_NE(ReadFile(board.tally_path).value_or("").find(Totals(3, 0)), std::string::npos);
  }
}

/// `text` copied over the whole field, with no NUL.
template <std::size_t N>
void FillField(TextField<N>& field, std::string_view text) {
  ASSERT_EQ(text.size(), N);
  text.copy(field.data(), N);
}

TEST(LargeInputs, TextFieldsWithoutNulEndAtTheirWidth) {
  TempDir dir;
  Board board(dir);
  // A user file path of exactly 100 characters.
  std::string user_path = dir.path() + "/";
  user_path.append(100 - user_path.size(), 'u');
  FillField(board.config.userfile, user_path);
  board.user_path = user_path;
  FillField(board.config.namecolor, "\x1b[1;33;40m");
  const std::string excluded = "An excluded name of 31 letters.";
  FillField(board.config.excluded[0], excluded);
  board.WriteConfig();
  std::string long_name(155, 'N');
  long_name[3] = '\x1b';
  const User users[] = {{.username = "an EXCLUDED name of 31 letters.", .calls = 50},
                        {.username = long_name, .calls = 20},
                        {.username = excluded + "!", .calls = 10}};
  board.WriteUsers(users);

  RunResult r = RunProgram({board.program, board.config_path});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string apex = ReadFile(board.apex_path).value_or("");
  EXPECT_NE(apex.find(Totals(3, 1)), std::string::npos) << apex;
  // The colour ends at its 10th byte; the rank colour that follows it in the
  // record is not part of it.
  EXPECT_NE(apex.find("\x1b[1;33;40mName "), std::string::npos) << apex;
  EXPECT_EQ(Names(ParseListRows(apex, board.config)),
            (std::vector<std::string>{"NNN?NNNNNNNNNNNNNNNNNN", "An excluded name of 31"}));

  // The editor shows the path at its full width and nothing of the next field.
  RunResult editor = RunProgram({VEXALCFG_PROGRAM, board.config_path}, {.input = "0"});
  EXPECT_EQ(editor.exit_code, 0);
  EXPECT_NE(editor.output.find("H) BBBS user file: " + user_path + "\n"), std::string::npos)
      << editor.output;
  EXPECT_EQ(ReadFile(board.config_path), board.ConfigImage());
}

}  // namespace
}  // namespace vexal::faults
