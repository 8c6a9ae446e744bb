/*
 * Pins down the snapshot file format, byte by byte and in both directions. A file is the magic
 * VXS1, a 32-bit count, then for each entry a length byte, the name and six 32-bit figures, with
 * numbers little-endian. Entry and File build such bytes by hand, independently of Snapshot, so
 * that encoder and parser are not merely checked against each other. Parse must accept a file only
 * if its entries fill it exactly and each name fits the width that the caller gives.
 */
#include "generator/periods/snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexal {
namespace {

using std::string_literals::operator""s;

// One entry of a snapshot file written out by hand: L, the name, the six
// figures little-endian.
std::string Entry(const std::string& name, const UserFigures& f) {
  std::string bytes(1, static_cast<char>(name.size()));
  bytes += name;
  for (std::uint32_t v : {f.calls, f.msgsleft, f.filesup, f.filesdown, f.kbup, f.kbdown}) {
    // The cast keeps the low byte of each shifted value, so 0x01020304 comes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(v >> shift);
  }
  return bytes;
}

// The count is given apart from the entries, which lets the damaged cases make the two disagree.
std::string File(std::uint32_t count, const std::string& entries) {
  std::string bytes = "VXS1";
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(count >> shift);
  return bytes + entries;
}

TEST(Snapshot, EncodesMagicCountAndEntriesLittleEndian) {
  Snapshot snapshot;
  snapshot.Add(
      "Ann",
      {.calls = 1, .msgsleft = 2, .filesup = 3, .filesdown = 4, .kbup = 5, .kbdown = 0x01020304});
  snapshot.Add("", {});
  // The s suffix keeps the zero bytes inside the literal; a plain C string would end at the first
  // one. The break before "Ann" is needed too, because \x03 would otherwise take in the A as a
  // further hex digit.
  const std::string expected =
      "VXS1\x02\x00\x00\x00"
      "\x03"
      "Ann"
      "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00\x05\x00\x00\x00"
      "\x04\x03\x02\x01"
      "\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00"s;
  EXPECT_EQ(snapshot.file_bytes(), expected);
}

TEST(Snapshot, ParsesWhatItEncodesInFileOrder) {
  Snapshot snapshot;
  const std::string longest(kOlderUsernameWidth, 'x');
  snapshot.Add("Bob", {.calls = 4294967295u, .kbdown = 7});
  snapshot.Add("Ann", {.msgsleft = 9});
  // A second Bob stays an entry of its own at its own place: names are neither merged nor sorted.
  snapshot.Add("Bob", {.filesup = 1});
  snapshot.Add(longest, {.kbup = 4194303});
  const std::string bytes(snapshot.file_bytes());

  const std::optional<Snapshot> parsed = Snapshot::Parse(bytes, kOlderUsernameWidth);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 4u);
  const std::vector<SnapshotEntry> entries = parsed->Entries();
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<SnapshotEntry> added = snapshot.Entries();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].name, added[i].name) << i;
    EXPECT_EQ(entries[i].figures, added[i].figures) << i;
  }
  EXPECT_EQ(entries[0].name, "Bob");
  EXPECT_EQ(entries[3].name, longest);
  EXPECT_EQ(entries[0].figures.calls, 4294967295u);
  EXPECT_EQ(entries[2].figures.filesup, 1u);
}

TEST(Snapshot, DamagedFilesDoNotParse) {
  const std::string ann = Entry("Ann", {.calls = 5});
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t name_width;
    bool parses;
  } cases[] = {
      {"no entries", File(0, ""), 30, true},
      {"one entry", File(1, ann), 30, true},
      {"a name as wide as the layout's", File(1, Entry(std::string(30, 'n'), {})), 30, true},
      {"empty file", "", 30, false},
      {"the magic alone", "VXS1", 30, false},
      {"another magic", "VXS2" + File(0, "").substr(4), 30, false},
      {"bytes after the last entry", File(1, ann + "x"), 30, false},
      {"one entry fewer than counted", File(2, ann), 30, false},
      {"one entry more than counted", File(1, ann + ann), 30, false},
      {"a count no file can hold", File(0xffffffffu, ann), 30, false},
      {"a name wider than the layout's", File(1, Entry(std::string(31, 'n'), {})), 30, false},
      {"156 bytes in the older layout", File(1, Entry(std::string(156, 'n'), {})),
       kOlderUsernameWidth, false},
  };
  // The width comes from the caller, not the file: 31 bytes are too wide for 30. The count
  // 0xffffffff must fail against the few bytes present, as an entry takes at least 25.
  for (const Case& c : cases) {
    EXPECT_EQ(Snapshot::Parse(c.bytes, c.name_width).has_value(), c.parses) << c.what;
  }
}

TEST(Snapshot, EveryTruncationIsDamaged) {
  const std::string whole = File(2, Entry("Ann", {.calls = 5}) + Entry("Bo", {.kbup = 1}));
  ASSERT_TRUE(Snapshot::Parse(whole, 30));
  // The whole file has 8 + 28 + 27 = 63 bytes. A cut at 36 ends cleanly after the first entry, so
  // only the count of 2 shows that something is missing.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(Snapshot::Parse(whole.substr(0, size), 30)) << size << " bytes";
  }
}

}  // namespace
}  // namespace vexal
