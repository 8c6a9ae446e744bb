// Test support: a configuration whose colour slots hold visible tags, so that
// an expected bulletin text shows which slot stands where.
#pragma once

#include "common/confrec.h"

namespace vexal::testing {

// The tag of each colour slot, named for the list column it colours.
#define RANK "<r>"
#define NAME "<n>"
#define CALLS "<c>"
#define FDOWN "<fd>"
#define BDOWN "<bd>"
#define FUP "<fu>"
#define BUP "<bu>"
#define MSG "<m>"
#define PTS "<p>"
#define LINE "<l>"
#define END "<e>"

/// Every colour slot holds its tag; everything else is as a new Confrec has it.
Confrec TaggedConfig();

}  // namespace vexal::testing
