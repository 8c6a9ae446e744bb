// What a save writes at offset 0 of the configuration file. The file is never
// cut, so its bytes after what is written stay as they were. The record is
// always written; the blocks after it only when they carry something or the
// file already had them, so that a file made before a block existed is
// written back as it was made:
// - the tail block, naming the user file's record size, when that is the
//   273-byte layout or the file had the block;
// - the period block, with the tail block before it (1003 bytes in all), when
//   any of the period block's paths is set or the file had the block (as vexal
//   reads it: "VXH1" after a tail block, whatever size that names);
// - the web block, with the two blocks before it (1107 bytes in all), when
//   its folder is set or the file had the block (as vexal reads it: "VXW1"
//   after a counting period block).
#pragma once

#include <cstdint>
#include <vector>

#include "common/confrec.h"
#include "common/period_block.h"
#include "common/web_block.h"
#include "editor/config_settings.h"

namespace vexal {

/// The bytes of a save, as above. `period` is the block as the file held it
/// (the bytes after each path's NUL kept) or, when it held none, a zero-filled
/// block with the paths set since; `web` likewise.
std::vector<unsigned char> SavedImage(const Confrec& record, std::uint16_t user_record_size,
                                      const PeriodBlock& period, const WebBlock& web,
                                      BlocksRead read);

/// What a save of `settings` writes: SavedImage of its fields.
std::vector<unsigned char> SavedBytes(const ConfigSettings& settings);

}  // namespace vexal
