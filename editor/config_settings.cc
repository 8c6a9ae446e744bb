/*
 * Flattens the optional blocks of a configuration that was read into plain settings, where an
 * absent block keeps its default.
 */
#include "editor/config_settings.h"

namespace vexal {

ConfigSettings SettingsOf(const ConfigContents& contents) {
  ConfigSettings settings;
  settings.record = contents.record;
  if (contents.record_size) settings.user_record_size = *contents.record_size;
  if (contents.periods) settings.period = *contents.periods;
  if (contents.web) settings.web = *contents.web;
  if (contents.fives) settings.fives = *contents.fives;
  // Kept apart from the values, since a block may hold the same value as the default of a missing
  // one.
  settings.blocks = {.tail_block = contents.record_size.has_value(),
                     .period_block = contents.periods.has_value(),
                     .web_block = contents.web.has_value(),
                     .fives_block = contents.fives.has_value()};
  return settings;
}

}  // namespace vexal
