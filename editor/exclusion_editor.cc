#include "editor/exclusion_editor.h"

#include <array>
#include <optional>
#include <string>

#include "common/text_format.h"
#include "editor/menu_loop.h"
#include "editor/setting_checks.h"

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

void DrawList(Session& session) {
  const auto& names = session.settings.record.excluded;
  ClearScreen(session);
  session.console.Write(kHeading);
  session.console.Write(Format(kList, FieldString(names[0]).c_str(), FieldString(names[1]).c_str(),
                               FieldString(names[2]).c_str(), FieldString(names[3]).c_str(),
                               FieldString(names[4]).c_str()));
  session.console.Write(kFooter);
}

/// Asks for a new name for entry `index` (0 to 4) and stores it, or refuses
/// one too long.
Flow EditEntry(Session& session, std::size_t index) {
  session.console.Write(kNamePrompt);
  std::optional<std::string> line = session.console.ReadLine();
  if (!line) return Flow::kEndOfInput;
  if (line->size() > kNameMax) {
    // Shown above the list that comes back.
    session.next_screen_message.assign(kNameTooLongBefore);
    session.next_screen_message += *line;
    session.next_screen_message += kNameTooLongAfter;
  } else {
    SetFieldText(session.settings.record.excluded[index], *line);
  }
  return Flow::kDone;
}

// The list's keys: A to E edit an entry, 0 goes back.
constexpr std::array<MenuKey, kExcludedSlots + 1> kMenuKeys = {{
    {'A', &EditEntry, 0},
    {'B', &EditEntry, 1},
    {'C', &EditEntry, 2},
    {'D', &EditEntry, 3},
    {'E', &EditEntry, 4},
    {'0'},
}};

}  // namespace

Flow RunExclusionEditor(Session& session) {
  return RunMenu(session, &DrawList, kMenuKeys) ? Flow::kDone : Flow::kEndOfInput;
}

}  // namespace vexal
