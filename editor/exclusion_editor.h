// The five user names kept out of the bulletins, each typed anew or cleared
// from a list labelled A to E.
#pragma once

#include "editor/session.h"

namespace vexal {

/// Shows the five excluded names and edits them until key 0.
Flow RunExclusionEditor(Session& session);

}  // namespace vexal
