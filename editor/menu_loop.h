// The loop that every menu of the editor runs: draw the menu, read one key,
// clear the screen, and do what the key stands for in the menu's table of
// keys. A key that the table does not hold draws the menu again, so does a key
// whose action is done; a key without an action leaves the menu.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "editor/session.h"

namespace vexal {

/// One key of a menu and what it does.
struct MenuKey {
  char key = 0;  // a letter matches in either case
  /// Runs with `index`, the prompt, slot or entry the key stands for. No
  /// action: the key leaves the menu.
  Flow (*action)(Session& session, std::size_t index) = nullptr;
  std::size_t index = 0;
};

/// Runs the menu that `draw` shows (its screen clear included), with the keys
/// of `keys`, until a key without an action is pressed or the input ends.
/// Returns the key that left the menu, as `keys` spells it, or nullopt when the
/// input ended.
std::optional<char> RunMenu(Session& session, void (*draw)(Session& session),
                            std::span<const MenuKey> keys);

}  // namespace vexal
