// Fuzz target for the editor's dialogue, in-process, through the scripted
// console (the seam its tests use), with a bound on the number of reads. The
// first input byte chooses the configuration file the editor meets in a fresh
// temporary directory:
//   low 2 bits 0  no file
//              1  691 bytes taken from the input (zero-padded)
//              2  a damaged file: (high bits * 10) bytes from the input, fewer than 691
//              3  700 bytes from the input: a record and a tail beyond it
// The rest of the input is typed at the editor, keys and lines alike.
// Afterwards the file must hold what the run allows: when the last thing read
// was the key S and the editor ended with 0, a record at offset 0 with any
// tail kept; otherwise its old bytes, or nothing when the editor created it
// (or deleted a damaged one and created it anew). Any violation aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned variant = data[0] & 3u;
  const unsigned parameter = data[0] >> 2;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<std::string> before;
  if (variant != 0) {
    std::size_t length = variant == 1 ? vexal::kConfrecSize : variant == 2 ? parameter * 10 : 700;
    before = std::string(rest.substr(0, length));
    before->resize(length, '\0');
    rest.remove_prefix(std::min(length, rest.size()));
  }

  vexal::testing::TempDir dir;
  const std::string path = dir.File("board.cfg");
  if (before) Check(vexal::testing::TryWriteFile(path, *before), "cannot write the configuration");

  WatchedConsole console(std::string(rest), kMaxReads);
  const std::vector<std::string> args = {path};
  const int code = vexal::RunEditor(args, console);
  Check(code == 0 || code == 99, "exit code other than 0 and 99");

  const std::optional<std::string> after = vexal::testing::ReadFile(path);
  if (code == 0 && console.last_read_was_save_key()) {
    const std::size_t old_size = before ? before->size() : 0;
    Check(after && after->size() == std::max(old_size, vexal::kConfrecSize),
          "a save left a file of the wrong size");
    if (old_size > vexal::kConfrecSize) {
      Check(after->substr(vexal::kConfrecSize) == before->substr(vexal::kConfrecSize),
            "a save changed the bytes after the record");
    }
    return 0;
  }
  const bool damaged = before && before->size() < vexal::kConfrecSize;
  if (!before || damaged) {
    // Created in this run (after deleting a damaged file): it stays empty.
    const bool kept = damaged && after == before;
    Check(kept || (after && after->empty()), "a file written without a save");
  } else {
    Check(after == before, "a file changed without a save");
  }
  return 0;
}
