/*
 * Runs a table of keys against a draw function; a nested menu is an action in its parent's loop,
 * so an end of input unwinds through every loop by way of Flow::kEndOfInput.
 */
#include "editor/menu_loop.h"

#include <algorithm>

namespace vexal {

std::optional<char> RunMenu(Session& session, void (*draw)(Session& session),
                            std::span<const MenuKey> keys) {
  while (true) {
    draw(session);
    const Key key = session.console.ReadKey();
    if (key.is_end()) return std::nullopt;
    ClearScreen(session);
    const auto entry =
        std::find_if(keys.begin(), keys.end(), [&key](const MenuKey& k) { return key.Is(k.key); });
    if (entry == keys.end()) continue;
    if (entry->action == nullptr) return entry->key;
    if (entry->action(session, entry->index) == Flow::kEndOfInput) return std::nullopt;
  }
}

}  // namespace vexal
