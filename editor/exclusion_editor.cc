#include "editor/exclusion_editor.h"

#include <array>
#include <optional>
#include <string>

#include "editor/text_format.h"

namespace vexal {
namespace {

constexpr std::string_view kHeading =
    "\n\n\nThese persons will NOT be listed in VEXAL bulletins:\n\n";
constexpr std::string_view kList = "A) %s\nB) %s\nC) %s\nD) %s\nE) %s\n\n";
constexpr std::string_view kFooter = "\nPress letters A-E to change or 0 to return to main menu\n";
constexpr std::string_view kNamePrompt =
    "Enter name of person to exclude, enter to clear, max. 30 characters.\n";
constexpr std::string_view kNameTooLong =
    "Name %s is longer than 30 characters! Please re-enter.\n";

/// A name holds at most 30 characters, so that its NUL fits.
constexpr std::size_t kNameMax = kExcludedWidth - 1;

constexpr std::array<char, kExcludedSlots> kEntryKeys = {'A', 'B', 'C', 'D', 'E'};

void DrawList(Session& session) {
  const auto& names = session.record.excluded;
  session.console.Write(kClearScreen);
  session.console.Write(kHeading);
  session.console.Write(
      FormatText(kList, {FieldText(names[0]), FieldText(names[1]), FieldText(names[2]),
                         FieldText(names[3]), FieldText(names[4])}));
  session.console.Write(kFooter);
}

/// Asks for a new name for `entry` and stores it, or refuses one too long.
Flow EditEntry(Session& session, ExcludedField& entry) {
  session.console.Write(kNamePrompt);
  std::optional<std::string> line = session.console.ReadLine();
  if (!line) return Flow::kEndOfInput;
  if (line->size() > kNameMax) {
    session.console.Write(FormatText(kNameTooLong, {*line}));
  } else {
    SetFieldText(entry, *line);
  }
  return Flow::kDone;
}

}  // namespace

Flow RunExclusionEditor(Session& session) {
  while (true) {
    DrawList(session);
    Key key = session.console.ReadKey();
    if (key.is_end()) return Flow::kEndOfInput;
    session.console.Write(kClearScreen);
    if (key.Is('0')) return Flow::kDone;
    for (std::size_t i = 0; i < kEntryKeys.size(); ++i) {
      if (key.Is(kEntryKeys[i])) {
        if (EditEntry(session, session.record.excluded[i]) == Flow::kEndOfInput) {
          return Flow::kEndOfInput;
        }
        break;
      }
    }
  }
}

}  // namespace vexal
