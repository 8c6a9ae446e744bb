/*
 * Copies each colour slot of the configuration into a string of its own.
 */
#include "generator/lists/bulletin_colors.h"

namespace vexal {

BulletinColors ColorsOf(const Confrec& c) {
  BulletinColors colors;
  colors.files_up = FieldString(c.fupcolor);
  colors.files_down = FieldString(c.fdowncolor);
  // The KB columns take bupcolor and bdowncolor, the file columns fupcolor and fdowncolor; a
  // swapped pair would still compile.
  colors.kb_up = FieldString(c.bupcolor);
  colors.kb_down = FieldString(c.bdowncolor);
  colors.calls = FieldString(c.callscolor);
  colors.msgs = FieldString(c.msgcolor);
  colors.name = FieldString(c.namecolor);
  colors.rank = FieldString(c.rankcolor);
  colors.rule = FieldString(c.linecolor);
  colors.points = FieldString(c.pointscolor);
  colors.end = FieldString(c.endcolor);
  return colors;
}

}  // namespace vexal
