// The editor's home screen: the current settings and the keys that change
// them, save them or throw them away.
#pragma once

#include "editor/session.h"

namespace vexal {

/// How the main menu was left.
enum class MenuExit { kSave, kAbort, kEndOfInput };

/// Shows the main menu and acts on its keys until the user saves (S) or
/// aborts (0), or the input ends.
MenuExit RunMainMenu(Session& session);

}  // namespace vexal
