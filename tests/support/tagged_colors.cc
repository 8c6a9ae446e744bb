/*
 * Builds a configuration by writing a distinct tag into each of eleven colour slots of a default
 * Confrec, so a swapped colour changes the expected text.
 */
#include "tests/support/tagged_colors.h"

namespace vexal::testing {

Confrec TaggedConfig() {
  Confrec c;
  SetFieldText(c.rankcolor, RANK);
  SetFieldText(c.namecolor, NAME);
  SetFieldText(c.callscolor, CALLS);
  SetFieldText(c.fdowncolor, FDOWN);
  SetFieldText(c.bdowncolor, BDOWN);
  SetFieldText(c.fupcolor, FUP);
  SetFieldText(c.bupcolor, BUP);
  SetFieldText(c.msgcolor, MSG);
  SetFieldText(c.pointscolor, PTS);
  SetFieldText(c.linecolor, LINE);
  SetFieldText(c.endcolor, END);
  return c;
}

}  // namespace vexal::testing
