// A configuration file's bytes as both programs read them: the 691-byte
// record, the record-size block that may follow it, the period block that
// may follow that, the web block after it and the FIVES block after that; or
// why the bytes are not a configuration. A file of exactly 691 bytes is a
// configuration of the oldest form; a longer one is a configuration only when
// its record-size block's "VXE1" follows the record, so that another file
// named by mistake (a user file, a bulletin) is never read or edited as one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"

namespace vexal {

/// Room for every byte of a configuration file that the programs read.
using ConfigFileBytes = std::array<unsigned char, kConfigFileWithFivesBlockSize>;

/// What a configuration file says.
struct ConfigContents {
  Confrec record;
  /// The user file's record size that the record-size block names (not
  /// checked), or none without the block.
  std::optional<std::uint16_t> record_size;
  /// The period block, or none without it.
  std::optional<PeriodBlock> periods;
  /// The web block, or none without it (it counts only after a counting
  /// period block).
  std::optional<WebBlock> web;
  /// The FIVES block, or none without it (it counts only after a counting
  /// web block).
  std::optional<FivesBlock> fives;
};

/// Bytes that are no configuration, and why.
struct NotAConfiguration {
  enum class Why {
    kTooShort,  // fewer than the record's 691 bytes: a damaged configuration
    kForeign,   // more than 691 bytes, and no "VXE1" after the record
  };
  Why why;
};

/// Decodes `bytes`, the first bytes of a configuration file (as many as it
/// has, up to the end of the FIVES block).
std::variant<ConfigContents, NotAConfiguration> DecodeConfigFile(
    std::span<const unsigned char> bytes);

}  // namespace vexal
