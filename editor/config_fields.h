// The fields of a configuration file by the names that `vexalcfg --show`
// prints and `--set` / `--load` take: one table, in the order of the text,
// that says for each field where it lives (the record, the block naming the
// user file's record size, the period block, the web block or the FIVES
// block), how its value is written and how a value is read back and checked.
//
// Values are written as --show has always written them: `userstoshow` and
// `recordsize` in decimal, the weights with "%.9g" (enough digits to tell any
// two floats apart), paths and names as stored up to their NUL, a colour as
// its chart number, a blank and its sequence ("31" alone for no colour, "?"
// for a sequence that is not in the chart). In texts a byte below 32 or above
// 126, and a backslash that a lower-case x follows, is written as "\x" and two
// lower-case hex digits, so that reading "\xNN" back gives the very bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_contents.h"
#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"
#include "editor/config_settings.h"
#include "editor/setting_checks.h"

namespace vexal {

/// Where a field lives: it is part of the file's text only when the file has
/// its block.
enum class FieldBlock { kRecord, kTailBlock, kPeriodBlock, kWebBlock, kFivesBlock };

enum class FieldKind { kUserCount, kWeight, kPath, kColor, kName, kRecordSize };

struct ConfigField {
  std::string_view name;
  FieldKind kind;
  FieldBlock block = FieldBlock::kRecord;
  /// A weight's member and range.
  float Confrec::*weight = nullptr;
  WeightRange range = {};
  /// A text field (path, colour or name) of `settings`.
  std::span<char> (*text)(ConfigSettings& settings) = nullptr;
};

/// Every field, in the order of the text.
std::span<const ConfigField> ConfigFields();

/// The field called `name`, or nullptr.
const ConfigField* FindConfigField(std::string_view name);

/// Whether `settings`' file holds `field` (its block is there).
bool HoldsField(const ConfigSettings& settings, const ConfigField& field);

/// The value of `field` as the text writes it.
std::string FieldValue(const ConfigField& field, const ConfigSettings& settings);

/// Reads `value`, which must be wholly of the field's kind as FieldValue
/// writes it: a number with nothing before or after it (a weight by the
/// prompts' grammar, `userstoshow` and `recordsize` a sign and digits only), a
/// colour's chart number with nothing or a blank and that number's sequence
/// after it, a text that holds no NUL once its "\xNN" are read. Checks it
/// against what the editor's prompt for the field takes and stores it into
/// `settings`. Returns the reason for a refused value ("not a number", "holds
/// a NUL", or what the field takes, such as "not a number from 1 to 99") and
/// leaves `settings` alone, or an empty string for a stored one.
std::string SetFieldValue(const ConfigField& field, std::string_view value,
                          ConfigSettings& settings);

/// `text` with bytes outside 32..126, and a backslash before an x, as "\xNN".
std::string EscapedText(std::string_view text);

/// `text` with every "\x" and two hex digits as the byte they name.
std::string UnescapedText(std::string_view text);

}  // namespace vexal
