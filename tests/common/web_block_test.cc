/*
 * Checks the web block, which holds the web page folder and comes last in a 1107-byte
 * configuration file. It counts only when the tail block and the period block before it count too,
 * so the tests build all three and then spoil one at a time. Encoding is compared with the file's
 * bytes from 1003 on.
 */
#include "common/web_block.h"

#include <gtest/gtest.h>

#include <string>

namespace vexal {
namespace {

using std::string_literals::operator""s;

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A whole 1107-byte configuration file written at the literal offsets of the
// format: the record (zeros), the tail block at 691, the period block at 699,
// the web block at 1003 with its folder at 1007.
std::string FileWithBlock(const std::string& folder) {
  // The folder's field is the last 100 bytes, 1007 to 1106, so a text of 100 characters ends with
  // the file and has no NUL.
  std::string file(1107, '\0');
  file.replace(691, 8, "VXE1\x11\x01\x00\x00"s);
  file.replace(699, 4, "VXH1");
  file.replace(1003, 4, "VXW1");
  file.replace(1007, folder.size(), folder);
  return file;
}

std::string AfterRecord(const std::string& file) { return file.substr(691); }

TEST(WebBlock, DecodesTheFolderAtItsOffset) {
  const std::optional<WebBlock> block =
      DecodeWebBlock(Bytes(AfterRecord(FileWithBlock("/var/www/bbs"))));
  ASSERT_TRUE(block);
  EXPECT_EQ(FieldText(block->webfolder), "/var/www/bbs");
  const std::string full(100, 'x');  // no NUL: the whole width
  EXPECT_EQ(FieldText(DecodeWebBlock(Bytes(AfterRecord(FileWithBlock(full))))->webfolder), full);
}

TEST(WebBlock, CountsOnlyWholeAfterACountingPeriodBlock) {
  const std::string whole = AfterRecord(FileWithBlock("w"));
  std::string no_period = whole;
  no_period.replace(8, 4, "VXH2");
  std::string no_tail = whole;
  no_tail.replace(0, 4, "VXE2");
  std::string other_magic = whole;
  // In the bytes after the record the web block starts at 1003 - 691 = 312, and its 4-byte magic
  // ends at 316, where the cut rows below stop.
  other_magic.replace(312, 4, "VXW2");
  std::string lower_magic = whole;
  lower_magic.replace(312, 4, "vxw1");
  struct Case {
    const char* what;
    std::string after_record;
    bool counts;
  } cases[] = {
      {"the whole block", whole, true},
      {"bytes after the block", whole + "tail", true},
      {"nothing after the record", "", false},
      {"the period block alone", whole.substr(0, 312), false},
      {"the magic alone", whole.substr(0, 316), false},
      {"one byte short", whole.substr(0, whole.size() - 1), false},
      {"no period block before it", no_period, false},
      {"no tail block before the period block", no_tail, false},
      {"another magic", other_magic, false},
      {"the magic in lower case", lower_magic, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeWebBlock(Bytes(c.after_record)).has_value(), c.counts) << c.what;
  }
}

TEST(WebBlock, EncodesAtTheOffsetKeepingBytesAfterTheNul) {
  const std::string file = FileWithBlock("/old/folder\0junk"s);
  WebBlock block = *DecodeWebBlock(Bytes(AfterRecord(file)));
  SetFieldText(block.webfolder, "/www");
  // The new folder and its NUL cover the 5 bytes of "/old/", so "folder", its NUL and "junk" must
  // stay behind them in the image.
  std::string expected = file.substr(1003);
  expected.replace(1007 - 1003, 5, "/www\0"s);
  const WebBlockImage image = EncodeWebBlock(block);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);

  // A block that was not decoded from a file has no old bytes to keep: the rest of its folder
  // field must be zeros, and the magic must be written all the same.
  WebBlock fresh;
  SetFieldText(fresh.webfolder, "/www");
  const WebBlockImage fresh_image = EncodeWebBlock(fresh);
  EXPECT_EQ(std::string(fresh_image.begin(), fresh_image.end()),
            FileWithBlock("/www").substr(1003));
}

}  // namespace
}  // namespace vexal
