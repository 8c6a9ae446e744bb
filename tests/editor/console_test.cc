/*
 * Checks how a console splits input into keys and lines, first with scripted input held in memory
 * and then with real pipes. Both kinds are given the same input and must yield the same lines. The
 * piped tests also check that written output has reached the pipe by the time a read returns.
 */
#include "editor/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/scripted_console.h"

namespace vexal {
namespace {

using namespace std::string_literals;

// The lines that one input splits into, up to the end of input.
std::vector<std::string> AllLines(Console& console) {
  // An empty line is still a value, so blank lines don't stop the loop; only the end of input
  // does.
  std::vector<std::string> lines;
  while (std::optional<std::string> line = console.ReadLine()) lines.push_back(*line);
  return lines;
}

// A carriage return is dropped only right before a line feed: the one inside two\rthree and the
// one before last are kept. The last line counts although no line feed ends it. The s suffix keeps
// the text after the NUL.
const std::string kLinesInput = "one\r\ntwo\rthree\n\n\r\nnul\0byte\n\rlast"s;
const std::vector<std::string> kLines = {"one", "two\rthree", "", "", "nul\0byte"s, "\rlast"};

TEST(Console, ScriptedLines) {
  ScriptedConsole console(kLinesInput);
  EXPECT_EQ(AllLines(console), kLines);
}

TEST(Console, ScriptedKeysAreBytes) {
  ScriptedConsole console("a\n\x1b[A");
  for (unsigned char byte : std::string_view("a\n\x1b[A")) {
    Key key = console.ReadKey();
    EXPECT_EQ(key.kind, Key::Kind::kByte);
    EXPECT_EQ(key.byte, byte);
  }
  EXPECT_TRUE(console.ReadKey().is_end());
  EXPECT_TRUE(console.ReadKey().is_end());  // and stays at the end
}

TEST(Console, ScriptedReadBound) {
  // The bound of 2 allows one key and one line; after that the console reports the end although
  // def is still unread.
  ScriptedConsole console("abc\ndef\n", 2);
  EXPECT_EQ(console.ReadKey().byte, 'a');
  EXPECT_EQ(console.ReadLine(), "bc");
  EXPECT_EQ(console.ReadLine(), std::nullopt);
  EXPECT_TRUE(console.ReadKey().is_end());
}

TEST(Console, OverlongLineIsReadToItsEndAndKeptInPart) {
  std::string input(kMaxKeptLine + 10, '7');
  input += "\r\nnext\n";
  ScriptedConsole console(input);
  EXPECT_EQ(console.ReadLine(), std::string(kMaxKeptLine, '7'));
  EXPECT_EQ(console.ReadLine(), "next");  // nothing of the long line is left over
}

TEST(Console, KeysMatchLettersInEitherCase) {
  EXPECT_TRUE(Key::Byte('a').Is('A'));
  EXPECT_TRUE(Key::Byte('A').Is('a'));
  EXPECT_TRUE(Key::Byte('0').Is('0'));
  // 0xe1 and 0xc1 differ by 0x20, just as a and A do, and so do the two brackets below; folding by
  // that bit alone would match them wrongly.
  EXPECT_FALSE(Key::Byte(0xe1).Is(static_cast<char>(0xc1)));  // only a-z fold
  EXPECT_FALSE(Key::Byte('[').Is('{'));
  EXPECT_FALSE(Key::Other().Is('A'));
  EXPECT_FALSE(Key::End().Is('A'));
}

// The test writes to in_[1] and reads from out_[0]; the console gets the other two ends.
class PipedConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(in_), 0);
    ASSERT_EQ(::pipe(out_), 0);
  }
  void TearDown() override {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void Feed(std::string_view bytes) {
    ASSERT_EQ(::write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseInput() {
    ::close(in_[1]);
    // Marks the end as closed so that TearDown does not close the number a second time.
    in_[1] = -1;
  }
  std::string Written() {
    // Non-blocking, so an empty pipe gives an empty string instead of a hang. Reading also drains
    // the pipe, so each call returns only what was written since the last one.
    std::string out(4096, '\0');
    ::fcntl(out_[0], F_SETFL, O_NONBLOCK);
    ssize_t n = ::read(out_[0], out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
  }
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
};

TEST_F(PipedConsoleTest, SplitsLinesAsTheScriptedOneDoes) {
  Feed(kLinesInput);
  // Without this the last read would wait for more input forever.
  CloseInput();
  PipedConsole console(in_[0], out_[1]);
  EXPECT_EQ(AllLines(console), kLines);
}

TEST_F(PipedConsoleTest, OutputReachesTheConsoleBeforeEachRead) {
  PipedConsole console(in_[0], out_[1]);
  Feed("k");
  console.Write("prompt one");
  EXPECT_EQ(console.ReadKey().byte, 'k');
  EXPECT_EQ(Written(), "prompt one");
  Feed("line\n");
  console.Write("prompt two");
  EXPECT_EQ(console.ReadLine(), "line");
  EXPECT_EQ(Written(), "prompt two");
  CloseInput();
  EXPECT_TRUE(console.ReadKey().is_end());
}

}  // namespace
}  // namespace vexal
