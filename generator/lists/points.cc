/*
 * Copies the six configured weights by position, so the member order of Weights matters.
 */
#include "generator/lists/points.h"

namespace vexal {

Weights WeightsOf(const Confrec& c) {
  return {c.msgpoints,  c.fileuppoints,   c.kbuppoints,
          c.callpoints, c.filedownpoints, c.kbdownpoints};
}

}  // namespace vexal
