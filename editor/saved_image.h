// What a save writes at offset 0 of the configuration file, in one write. The
// file is never cut, so that it stays the same file (a run's lock on it keeps
// its meaning, and an account that may write it but not its folder can save
// it) and so that a save killed at any moment leaves it old or new whole. The
// record is always written; the blocks after it only when they carry
// something, the new configuration has them, or the file already had them,
// so that a file made before a block existed is written back as it was made
// and the one write covers every block of the old file:
// - the tail block, naming the user file's record size, when that is the
//   273-byte layout or a block is there;
// - the period block, with the tail block before it (1003 bytes in all), when
//   any of the period block's paths is set or a block is there (as vexal
//   reads it: "VXH1" after a tail block, whatever size that names);
// - the web block, with the two blocks before it (1107 bytes in all), when
//   its folder is set or a block is there (as vexal reads it: "VXW1" after a
//   counting period block);
// - the FIVES block, with the three blocks before it (1411 bytes in all), when
//   any of its paths is set or a block is there (as vexal reads it: "VXF1"
//   after a counting web block).
// A block that the file had and the new configuration has not is written as
// a new configuration's: 239-byte records, empty paths. The file's bytes
// after its last block stay as they were.
#pragma once

#include <vector>

#include "editor/config_settings.h"

namespace vexal {

/// The bytes of a save of `settings` over a file that holds the blocks
/// `file_blocks` (none for a new or damaged file), as above. A block is
/// written as `settings` hold it: the bytes after each path's NUL as the file
/// held them, or zeros in a block that they did not hold.
std::vector<unsigned char> SavedBytes(const ConfigSettings& settings, BlocksRead file_blocks);

/// The bytes of a save of `settings` over a file that holds no block: a new
/// or a damaged file.
inline std::vector<unsigned char> SavedBytes(const ConfigSettings& settings) {
  return SavedBytes(settings, BlocksRead{});
}

}  // namespace vexal
