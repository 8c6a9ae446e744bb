#include "generator/lists/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexal {
namespace {

struct Case {
  const char* what;
  UserFigures user;
  Weights weights;
  std::int32_t points;
};

Weights Only(double Weights::*weight, float value) {
  Weights w;
  w.*weight = value;  // widened exactly from single precision, as from the record
  return w;
}

TEST(Points, SingleWeightsTruncateTowardZero) {
  UserFigures ten_down;
  ten_down.filesdown = 10;
  UserFigures ten_msgs;
  ten_msgs.msgsleft = 10;
  UserFigures many_calls;
  many_calls.calls = 65535;
  const Case cases[] = {
      {"0.7 is stored below 0.7: 10 x 0.7 = 6.99999988", ten_down, Only(&Weights::filedown, 0.7f),
       6},
      {"-0.7: -6.99999988 truncates toward zero", ten_down, Only(&Weights::filedown, -0.7f), -6},
      {"0.1 is stored above 0.1: 10 x 0.1 = 1.0000000149", ten_msgs, Only(&Weights::msg, 0.1f), 1},
      {"figures are unsigned", many_calls, Only(&Weights::call, 1.0f), 65535},
      {"all weights zero", many_calls, Weights{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PointsOf(c.user, c.weights), c.points) << c.what;
}

TEST(Points, TermsAreAddedInTheirFixedOrder) {
  // 2^53 + 1 + 1 rounds back to 2^53 at each step when added in the order
  // messages, files up, KB up; then files down takes 2^53 away again. Any
  // other order that adds the two ones together first would leave 2.
  UserFigures u;
  u.msgsleft = 1;
  u.filesup = 1;
  u.kbup = 1;
  u.filesdown = 1;
  Weights w;
  w.msg = 9007199254740992.0f;
  w.fileup = 1.0f;
  w.kbup = 1.0f;
  w.filedown = -9007199254740992.0f;
  EXPECT_EQ(PointsOf(u, w), 0);
}

TEST(Points, SumsOutsideTheRangeOrNotANumberAreInvalid) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    double sum;
    std::int32_t points;
  } cases[] = {
      {2147483647.9, 2147483647},      {2147483648.0, kInvalidPoints}, {-2147483648.9, -2147483648},
      {-2147483649.0, kInvalidPoints}, {nan, kInvalidPoints},          {inf, kInvalidPoints},
      {-inf, kInvalidPoints},          {1e300, kInvalidPoints},        {-0.5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncatePoints(c.sum), c.points) << c.sum;

  // Infinite products of opposite signs make a NaN sum.
  UserFigures u;
  u.calls = 1;
  u.filesdown = 1;
  Weights w;
  w.call = std::numeric_limits<float>::infinity();
  w.filedown = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(PointsOf(u, w), kInvalidPoints);
  // 32768 calls at 65536 points each are 2^31, one past the range.
  u = UserFigures{};
  u.calls = 32768;
  EXPECT_EQ(PointsOf(u, Only(&Weights::call, 65536.0f)), kInvalidPoints);
}

}  // namespace
}  // namespace vexal
