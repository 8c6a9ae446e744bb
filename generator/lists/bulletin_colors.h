// The colours that the bulletins write: each is the text of one colour slot of
// the configuration, up to its NUL (or its whole width), ready for a "%s".
// Each is named for what it colours in the APEX and DREGS lists; the TALLY,
// which has no columns, borrows them (see TallyColors in generator/lists/tally.cc).
#pragma once

#include <string>

#include "common/confrec.h"

namespace vexal {

struct BulletinColors {
  std::string files_up;    // the Fup column
  std::string files_down;  // the FDown column
  std::string kb_up;       // the KBup column
  std::string kb_down;     // the KBDown column
  std::string calls;       // the Call(s) column
  std::string msgs;        // the Msg column
  std::string name;        // the Name column
  std::string rank;        // the Rank column
  std::string rule;        // the horizontal rules
  std::string points;      // the Points column
  std::string end;         // what stays in force after the bulletin has been shown
};

/// The bulletins' colours as the configuration's colour slots hold them.
BulletinColors ColorsOf(const Confrec& config);

}  // namespace vexal
