// Everything a configuration file holds, as the editor works on it: the
// record, the user file's record size, the period block's paths, the web
// folder and the FIVES block's paths, and which of the blocks after the
// record the file holds. The menu,
// --set and --load all change a configuration as these settings, and a save
// writes them (editor/saved_image.h).
#pragma once

#include <cstdint>

#include "common/config_contents.h"
#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"

namespace vexal {

/// Which blocks after the record a configuration file holds.
struct BlocksRead {
  bool tail_block = false;
  bool period_block = false;
  bool web_block = false;
  bool fives_block = false;
};

struct ConfigSettings {
  Confrec record{};
  /// The record size of the board's user file, saved in the tail block after
  /// the record.
  std::uint16_t user_record_size = kOlderUserRecordSize;
  /// The paths of the WEEK and MONTH bulletins and the snapshot folder: as
  /// the file's block holds them (the bytes after each path's NUL included),
  /// or all empty when it has none.
  PeriodBlock period{};
  /// The folder of the web pages: as the file's block holds it, or empty.
  WebBlock web{};
  /// The paths of the FIVES, WEEK FIVES and MONTH FIVES bulletins: as the
  /// file's block holds them (the bytes after each path's NUL included), or
  /// all empty when it has none.
  FivesBlock fives{};
  BlocksRead blocks{};  // the blocks after the record that the file holds
};

/// The settings of the configuration `contents`, the record size as its
/// block names it, known or not (the editor's menu takes an unknown one as
/// 239; --set keeps it unless it is set).
ConfigSettings SettingsOf(const ConfigContents& contents);

}  // namespace vexal
