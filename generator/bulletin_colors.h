// The eleven colour slots of the configuration as the bulletins write them: the
// text of each slot up to its NUL (or its whole width), ready for a "%s".
#pragma once

#include <string>

#include "common/confrec.h"

namespace vexal {

struct BulletinColors {
  std::string fup, fdown, bup, bdown, calls, msg, name, rank, line, points, end;
};

BulletinColors ColorsOf(const Confrec& config);

}  // namespace vexal
