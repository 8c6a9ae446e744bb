#include "generator/bulletin_colors.h"

namespace vexal {

BulletinColors ColorsOf(const Confrec& c) {
  auto text = [](const ColorField& f) { return std::string(FieldText(f)); };
  return {text(c.fupcolor),   text(c.fdowncolor),  text(c.bupcolor),  text(c.bdowncolor),
          text(c.callscolor), text(c.msgcolor),    text(c.namecolor), text(c.rankcolor),
          text(c.linecolor),  text(c.pointscolor), text(c.endcolor)};
}

}  // namespace vexal
