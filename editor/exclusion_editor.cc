#include "editor/exclusion_editor.h"

#include <array>
#include <optional>
#include <string>

#include "common/text_format.h"

namespace vexal {
namespace {

constexpr std::string_view kHeading =
    "\n\n\nThese persons will NOT be listed in VEXAL bulletins:\n\n";
constexpr char kList[] = "A) %s\nB) %s\nC) %s\nD) %s\nE) %s\n\n";
constexpr std::string_view kFooter = "\nPress letters A-E to change or 0 to return to main menu\n";
constexpr std::string_view kNamePrompt =
    "Enter name of person to exclude, enter to clear, max. 30 characters.\n";
// The refused line is repeated between these two texts. It may hold any byte,
// NUL included, which no "%s" carries, so it is written as it is.
constexpr std::string_view kNameTooLongBefore = "Name ";
constexpr std::string_view kNameTooLongAfter = " is longer than 30 characters! Please re-enter.\n";

/// A name holds at most 30 characters, so that its NUL fits.
constexpr std::size_t kNameMax = kExcludedWidth - 1;

constexpr std::array<char, kExcludedSlots> kEntryKeys = {'A', 'B', 'C', 'D', 'E'};

void DrawList(Session& session) {
  const auto& names = session.record.excluded;
  session.console.Write(kClearScreen);
  session.console.Write(kHeading);
  session.console.Write(Format(kList, FieldString(names[0]).c_str(), FieldString(names[1]).c_str(),
                               FieldString(names[2]).c_str(), FieldString(names[3]).c_str(),
                               FieldString(names[4]).c_str()));
  session.console.Write(kFooter);
}

/// Asks for a new name for `entry` and stores it, or refuses one too long.
Flow EditEntry(Session& session, ExcludedField& entry) {
  session.console.Write(kNamePrompt);
  std::optional<std::string> line = session.console.ReadLine();
  if (!line) return Flow::kEndOfInput;
  if (line->size() > kNameMax) {
    session.console.Write(kNameTooLongBefore);
    session.console.Write(*line);
    session.console.Write(kNameTooLongAfter);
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
