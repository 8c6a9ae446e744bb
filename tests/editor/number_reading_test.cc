#include "editor/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vexal {
namespace {

TEST(NumberReading, LeadingInteger) {
  struct Case {
    std::string text;
    std::int64_t value;
  } cases[] = {
      {"7", 7},
      {"   7", 7},
      {"\t\v\f\r 7", 7},
      {"7 users", 7},
      {"7abc", 7},
      {"+99", 99},
      {"-3", -3},
      {"", 0},
      {"abc", 0},
      {"+", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"0x10", 0},
      {"1e2", 1},
      {"4294967303", 4294967303},  // no wrapping to 32 bits (would be 7)
      {"65537", 65537},            // no wrapping to 16 bits (would be 1)
      {"000000000000000000000000000042", 42},
      {std::string(300, '9'), kIntegerCap},
      {"-" + std::string(300, '9'), -kIntegerCap},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLeadingInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumberReading, LeadingDecimal) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"2.5e1", 25.0},
      {"2.5E+1", 25.0},
      {"250e-1", 25.0},
      {"  -0.5", -0.5},
      {"+100", 100.0},
      {"100.", 100.0},
      {".5", 0.5},
      {"0.1", 0.1},  // the double nearest to 0.1, as a correctly rounded reader gives it
      {"100.00000000001", 100.00000000001},
      {"3 points", 3.0},
      {"3,5", 3.5},  // a decimal comma reads as the point
      {"0,02", 0.02},
      {"-0,5", -0.5},
      {",5", 0.5},
      {"1,5e1", 15.0},
      {"1,5,5", 1.5},  // only the first comma or point is the point
      {"1.5,5", 1.5},
      {"1,", 1.0},
      {",", 0.0},
      {"1e", 1.0},  // an exponent needs a digit
      {"1e+", 1.0},
      {"1.5.5", 1.5},
      {"", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"-.e5", 0.0},
      {"abc", 0.0},
      {"nan", 0.0},
      {"inf", 0.0},
      {"-infinity", 0.0},
      {"0x10", 0.0},
      {"1e-400", 0.0},
      {"1000e-330", 0.0},      // tiny however many digits stand left of the point
      {"4.9e-324", 4.9e-324},  // the smallest subnormal is still a value
      {"\t\n+0.25e+1x", 2.5},  // blanks, '+' and trailing characters together
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLeadingDecimal(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumberReading, WholeInteger) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> value;  // nullopt: not wholly an integer
  } cases[] = {
      {"7", 7},
      {"+99", 99},
      {"-3", -3},
      {"007", 7},
      {std::string(300, '9'), kIntegerCap},
      {"", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"7\n", std::nullopt},
      {"7abc", std::nullopt},
      {"7.0", std::nullopt},
      {"1e2", std::nullopt},
      {"0x10", std::nullopt},
      {"+", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWholeInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumberReading, WholeDecimal) {
  struct Case {
    std::string text;
    std::optional<double> value;  // nullopt: not wholly a number
  } cases[] = {
      {"0.5", 0.5},
      {"-0,25", -0.25},
      {"2.5e1", 25.0},
      {"2.5E+1", 25.0},
      {"+3", 3.0},
      {"7", 7.0},
      {".5", 0.5},
      {",5", 0.5},
      {"5.", 5.0},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"O.5", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"2abc", std::nullopt},
      {"5 # ten users", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"2.5e", std::nullopt},  // the prompts read 2.5 and ignore the "e"
      {"1e+", std::nullopt},
      {"1,5,5", std::nullopt},
      {"1.5.5", std::nullopt},
      {".", std::nullopt},
      {",", std::nullopt},
      {"-", std::nullopt},
      {"-.e5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWholeDecimal(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::signbit(ReadWholeDecimal("-0").value_or(1.0)));
}

TEST(NumberReading, DecimalBeyondTheDoublesIsInfinite) {
  EXPECT_EQ(ReadLeadingDecimal("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingDecimal("-1e400"), -std::numeric_limits<double>::infinity());
  // Huge however many zeros follow the point.
  EXPECT_EQ(ReadLeadingDecimal("0.001e312"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingDecimal("1" + std::string(400, '0')),
            std::numeric_limits<double>::infinity());
}

TEST(NumberReading, DecimalKeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ReadLeadingDecimal("-0")));
  EXPECT_TRUE(std::signbit(ReadLeadingDecimal("-1e-400")));
  EXPECT_FALSE(std::signbit(ReadLeadingDecimal("0")));
  EXPECT_FALSE(std::signbit(ReadLeadingDecimal("")));
}

}  // namespace
}  // namespace vexal
