// Fuzz target for the editor's dialogue, in-process, through the scripted
// console (the seam its tests use), with a bound on the number of reads. The
// first input byte chooses the configuration file the editor meets in a fresh
// temporary directory:
//   low 2 bits 0  no file
//              1  691 bytes taken from the input (zero-padded)
//              2  a damaged file: (high bits * 10) bytes from the input, fewer than 691
//              3  700 bytes from the input: a record and a tail beyond it
//                 (no configuration unless the tail starts with "VXE1");
//                 with high bits 1 the tail starts with a tail block "VXE1"
//                 whose record size is taken from the input; with high bits 2
//                 the file is 1010 bytes, a tail block "VXE1" and a period
//                 block "VXH1" whose paths are taken from the input; with high
//                 bits 3 the file is 1114 bytes, those two blocks and a web
//                 block "VXW1" whose folder is taken from the input; with
//                 high bits 4 the file is 1418 bytes, those three blocks and
//                 a FIVES block "VXF1" whose paths are taken from the input
// The rest of the input is typed at the editor, keys and lines alike.
// Afterwards the file must hold what the run allows: when the last thing read
// was the key S and the editor ended with 0, a record at offset 0 followed by
// a valid tail block, a period block holding the paths that the last main
// menu showed (always when the file had a period block, or when that menu
// showed a period path, a web folder or a FIVES path), a web block holding
// the folder that menu showed (always when the file had one, or when the menu
// showed a folder or a FIVES path) and a FIVES block holding the paths that
// menu showed (always when the file had one, or when the menu showed a FIVES
// path), by a valid tail block alone (always when the file had
// one), or by nothing new, with the bytes after what was written kept;
// otherwise its old bytes, or no file when the editor created it. A file
// that is no configuration is refused on standard error and kept; an input
// that ends before S or 0 gives "vexalcfg: nothing saved" there, and nothing
// else is said there. However it ends, the dialogue's last output is the
// colour reset. Any violation aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"
#include "editor/console.h"
#include "editor/editor.h"
#include "tests/support/files.h"
#include "tests/support/scripted_console.h"

namespace {

constexpr std::size_t kMaxReads = 4096;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_editor: %s\n", what);
    std::abort();
  }
}

/// The scripted console, remembering whether the last read was a key and which.
class WatchedConsole : public vexal::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;

  bool last_read_was_save_key() const { return last_was_key_ && last_key_.Is('S'); }

 protected:
  vexal::Key DoReadKey() override {
    last_key_ = ScriptedConsole::DoReadKey();
    last_was_key_ = true;
    return last_key_;
  }
  std::optional<std::string> DoReadLine() override {
    last_was_key_ = false;
    return ScriptedConsole::DoReadLine();
  }

 private:
  vexal::Key last_key_;
  bool last_was_key_ = false;
};

/// The paths that the main menu shows on lines O to V.
struct BlockPaths {
  std::string_view week, month, snapshots, web, fives, week_fives, month_fives;
};

/// The end of the main menu from line `first` (one of O to V) on, with these
/// paths, followed by the screen clear of its key S and the colour reset that
/// ends the dialogue.
std::string MenuEndBeforeSave(const BlockPaths& p, char first = 'O') {
  const std::string lines = "\nO) WEEK bulletin name: " + std::string(p.week) +
                            "\nP) MONTH bulletin name: " + std::string(p.month) +
                            "\nQ) Snapshot folder: " + std::string(p.snapshots) +
                            "\nR) Web page folder: " + std::string(p.web) +
                            "\nT) FIVES bulletin name: " + std::string(p.fives) +
                            "\nU) WEEK FIVES bulletin name: " + std::string(p.week_fives) +
                            "\nV) MONTH FIVES bulletin name: " + std::string(p.month_fives) +
                            "\nS) Save configuration and quit\n0) Abort all changes and "
                            "quit\n\x1b[0;37m\n\n\x1b[H\x1b[2J\x1b[0m";
  return lines.substr(lines.find("\n" + std::string(1, first) + ") ") + 1);
}

/// The bytes of `file` after the record (none when it is shorter).
std::span<const unsigned char> AfterRecord(const std::string& file) {
  if (file.size() < vexal::kTailBlockAt) return {};
  return std::span(reinterpret_cast<const unsigned char*>(file.data()) + vexal::kTailBlockAt,
                   file.size() - vexal::kTailBlockAt);
}

/// The record size named by a tail block after the record in `file`, if it has one.
std::optional<std::uint16_t> TailBlockAt(const std::string& file) {
  return vexal::DecodeTailBlock(AfterRecord(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned variant = data[0] & 3u;
  const unsigned parameter = data[0] >> 2;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<std::string> before;
  if (variant != 0) {
    const bool fives_block = variant == 3 && parameter == 4;
    const bool web_block = variant == 3 && (parameter == 3 || fives_block);
    const bool period_block = variant == 3 && (parameter == 2 || web_block);
    std::size_t length = variant == 1   ? vexal::kConfrecSize
                         : variant == 2 ? parameter * 10
                         : fives_block  ? 1418
                         : web_block    ? 1114
                         : period_block ? 1010
                                        : 700;
    before = std::string(rest.substr(0, length));
    before->resize(length, '\0');
    rest.remove_prefix(std::min(length, rest.size()));
    if (variant == 3 && (parameter == 1 || period_block)) {
      before->replace(vexal::kTailBlockAt, 4, "VXE1");
    }
    if (period_block) before->replace(vexal::kPeriodBlockAt, 4, "VXH1");
    if (web_block) before->replace(vexal::kWebBlockAt, 4, "VXW1");
    if (fives_block) before->replace(vexal::kFivesBlockAt, 4, "VXF1");
  }

  vexal::testing::TempDir dir;
  const std::string path = dir.File("board.cfg");
  if (before) Check(vexal::testing::TryWriteFile(path, *before), "cannot write the configuration");

  WatchedConsole console(std::string(rest), kMaxReads);
  const std::vector<std::string> args = {path};
  std::string errors;
  const int code =
      vexal::RunEditor(args, console, [&errors](std::string_view text) { errors.append(text); });
  Check(code == 0 || code == 99, "exit code other than 0 and 99");
  Check(console.output().ends_with(vexal::kEndColors), "the dialogue did not end with the reset");
  const bool foreign = before && before->size() > vexal::kConfrecSize &&
                       before->compare(vexal::kTailBlockAt, 4, "VXE1") != 0;
  if (foreign) {
    Check(code == 99 && errors == "vexalcfg: " + path + " is not a configuration file (" +
                                      std::to_string(before->size()) + " bytes)\n",
          "a file that is no configuration was not refused");
    Check(vexal::testing::ReadFile(path) == before, "a file that is no configuration changed");
    return 0;
  }
  // An input that ends before S or 0 is told on standard error, and nothing else is.
  Check(errors.empty() || (code == 99 && errors == vexal::kNothingSaved),
        "the dialogue wrote on standard error");

  const std::optional<std::string> after = vexal::testing::ReadFile(path);
  if (code == 0 && console.last_read_was_save_key()) {
    const std::size_t old_size = before ? before->size() : 0;
    Check(after.has_value(), "a save left no file");
    const bool had_block = before && old_size >= vexal::kConfrecSize && TailBlockAt(*before);
    const bool had_period =
        before && old_size >= vexal::kConfrecSize && vexal::DecodePeriodBlock(AfterRecord(*before));
    const bool had_web =
        before && old_size >= vexal::kConfrecSize && vexal::DecodeWebBlock(AfterRecord(*before));
    const bool had_fives =
        before && old_size >= vexal::kConfrecSize && vexal::DecodeFivesBlock(AfterRecord(*before));
    const std::optional<vexal::PeriodBlock> period = vexal::DecodePeriodBlock(AfterRecord(*after));
    const std::optional<vexal::WebBlock> web = vexal::DecodeWebBlock(AfterRecord(*after));
    const std::optional<vexal::FivesBlock> fives = vexal::DecodeFivesBlock(AfterRecord(*after));
    // A block that the file did not have is written only for a path that is
    // set, in it or in a later block. Typed paths hold no line end, so only a
    // file's own block could make the menu look as if it showed empty paths.
    const std::string& shown = console.output();
    const bool wrote_fives = had_fives || !shown.ends_with(MenuEndBeforeSave({}, 'T'));
    const bool wrote_web = had_web || wrote_fives || !shown.ends_with(MenuEndBeforeSave({}, 'R'));
    const bool wrote_period = had_period || wrote_web || !shown.ends_with(MenuEndBeforeSave({}));
    Check(!wrote_period || period, "no period block saved");
    Check(!wrote_web || web, "no web block saved");
    Check(!wrote_fives || fives, "no FIVES block saved");
    if (wrote_period) {
      const BlockPaths saved = {
          .week = vexal::FieldText(period->weeklistfile),
          .month = vexal::FieldText(period->monthlistfile),
          .snapshots = vexal::FieldText(period->snapshotdir),
          .web = web ? vexal::FieldText(web->webfolder) : "",
          .fives = fives ? vexal::FieldText(fives->fivesfile) : "",
          .week_fives = fives ? vexal::FieldText(fives->weekfivesfile) : "",
          .month_fives = fives ? vexal::FieldText(fives->monthfivesfile) : "",
      };
      Check(shown.ends_with(MenuEndBeforeSave(saved)),
            "the blocks saved hold other paths than the menu showed");
    }
    const std::optional<std::uint16_t> block = TailBlockAt(*after);
    const bool wrote_block =
        block == vexal::kOlderUserRecordSize || block == vexal::kCurrentUserRecordSize;
    Check(!had_block || wrote_block, "a save dropped the tail block or wrote an unknown size");
    Check(!wrote_period || wrote_block, "a period block was saved without a valid tail block");
    if (wrote_block) {
      const std::string reserved = after->substr(vexal::kTailBlockAt + 6, 2);
      Check(reserved == std::string(2, '\0'), "a tail block's reserved bytes are not 0");
    }
    const std::size_t written = wrote_fives    ? vexal::kConfigFileWithFivesBlockSize
                                : wrote_web    ? vexal::kConfigFileWithWebBlockSize
                                : wrote_period ? vexal::kConfigFileWithPeriodBlockSize
                                : wrote_block  ? vexal::kConfigFileReadSize
                                               : vexal::kConfrecSize;
    Check(after->size() == std::max(old_size, written), "a save left a file of the wrong size");
    if (old_size > written) {
      Check(after->substr(written) == before->substr(written),
            "a save changed the bytes after what it writes");
    }
    return 0;
  }
  const bool damaged = before && before->size() < vexal::kConfrecSize;
  if (!before) {
    Check(!after, "a file created in this run was left without a save");
  } else if (damaged) {
    Check(after == before, "a damaged file changed without a save");
  } else {
    Check(after == before, "a file changed without a save");
  }
  return 0;
}
