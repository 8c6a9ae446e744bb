/*
 * Copies each colour slot of the configuration record into a string of its own, so the colours
 * stay valid after the record has gone. An empty slot gives an empty string.
 */
#include "generator/bulletin_colors.h"

namespace vexal {

BulletinColors ColorsOf(const Confrec& c) {
  auto text = [](const ColorField& f) { return std::string(FieldText(f)); };
  BulletinColors colors;
  colors.files_up = text(c.fupcolor);
  colors.files_down = text(c.fdowncolor);
  colors.kb_up = text(c.bupcolor);
  colors.kb_down = text(c.bdowncolor);
  colors.calls = text(c.callscolor);
  colors.msgs = text(c.msgcolor);
  colors.name = text(c.namecolor);
  colors.rank = text(c.rankcolor);
  colors.rule = text(c.linecolor);
  colors.points = text(c.pointscolor);
  colors.end = text(c.endcolor);
  return colors;
}

}  // namespace vexal
