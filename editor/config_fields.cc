/*
 * Gives every setting a name and a text form, so that settings can be listed, printed and changed
 * by name. The table kFields ties a name to its kind, its block and the way to reach its storage;
 * FieldValue and SetFieldValue then switch on the kind alone. Values go out through EscapedText
 * and come back through UnescapedText, which undo each other. A setter returns an empty string on
 * success or the reason of a refusal, and a refused value leaves the settings unchanged.
 */
#include "editor/config_fields.h"

#include <optional>

#include "common/text_format.h"
#include "editor/color_config.h"
#include "editor/number_reading.h"

namespace vexal {
namespace {

constexpr char kNumber[] = "%d";
// Nine significant digits are enough to get the same float back when the text is read; 0.1 prints
// as 0.100000001.
constexpr char kWeight[] = "%.9g";
constexpr char kChartColor[] = "%d %s";
// This form is for display: SetColor refuses it, because "?" is not a number.
constexpr char kOtherColor[] = "? %s";
constexpr char kEscapedByte[] = "\\x%02x";

// Why a value is refused: not of its field's kind at all, or of its kind but
// outside what the field's prompt takes.
constexpr char kNotANumber[] = "not a number";
// The reasons from here on repeat limits that are enforced elsewhere, so a changed limit needs its
// text changed too.
constexpr char kHoldsNul[] = "holds a NUL";
constexpr char kBadUserCount[] = "not a number from 1 to 99";
constexpr char kBadPointsGiven[] = "not a number from 0.0 to 100.0";
constexpr char kBadPointsTaken[] = "not a number from -100.0 to 0.0";
constexpr char kPathTooLong[] = "longer than 99 characters";
constexpr char kNameTooLong[] = "longer than 30 characters";
constexpr char kBadColor[] = "not a colour number from 1 to 31";
constexpr char kOtherSequence[] = "the text after %d is not that colour's sequence %s";
constexpr char kBadRecordSize[] = "not 239 or 273";

// How the table reaches a text field of the settings.
template <auto member>
std::span<char> RecordText(ConfigSettings& s) {
  // Each instantiation is a plain function, which lets the table hold members of different widths
  // behind one pointer type.
  return s.record.*member;
}
// A member pointer cannot name a single element of the excluded array, so the index is the
// template argument instead.
template <std::size_t entry>
std::span<char> ExcludedName(ConfigSettings& s) {
  return s.record.excluded[entry];
}
template <auto member>
std::span<char> PeriodText(ConfigSettings& s) {
  return s.period.*member;
}
std::span<char> WebFolder(ConfigSettings& s) { return s.web.webfolder; }
template <auto member>
std::span<char> FivesText(ConfigSettings& s) {
  return s.fives.*member;
}

// A weight is reached through its member pointer and carries the range that SetFieldValue checks.
constexpr ConfigField Weight(std::string_view name, float Confrec::*weight, WeightRange range) {
  return {name, FieldKind::kWeight, FieldBlock::kRecord, weight, range};
}
// The kind must be a path, a name or a colour, as those are the kinds for which the accessor is
// called.
constexpr ConfigField Text(std::string_view name, FieldKind kind,
                           std::span<char> (*text)(ConfigSettings&),
                           FieldBlock block = FieldBlock::kRecord) {
  return {name, kind, block, nullptr, {}, text};
}

// In the order of the text: the record's fields in the record's order, then
// the record size, then the period block, then the web block, then the FIVES
// block.
constexpr ConfigField kFields[] = {
    {"userstoshow", FieldKind::kUserCount},
    Weight("kbuppoints", &Confrec::kbuppoints, kPointsGiven),
    Weight("kbdownpoints", &Confrec::kbdownpoints, kPointsTaken),
    Weight("callpoints", &Confrec::callpoints, kPointsGiven),
    Weight("fileuppoints", &Confrec::fileuppoints, kPointsGiven),
    Weight("filedownpoints", &Confrec::filedownpoints, kPointsTaken),
    Weight("msgpoints", &Confrec::msgpoints, kPointsGiven),
    Text("userfile", FieldKind::kPath, &RecordText<&Confrec::userfile>),
    Text("toplistfile", FieldKind::kPath, &RecordText<&Confrec::toplistfile>),
    Text("bottomlistfile", FieldKind::kPath, &RecordText<&Confrec::bottomlistfile>),
    Text("statsfile", FieldKind::kPath, &RecordText<&Confrec::statsfile>),
    Text("fupcolor", FieldKind::kColor, &RecordText<&Confrec::fupcolor>),
    Text("fdowncolor", FieldKind::kColor, &RecordText<&Confrec::fdowncolor>),
    Text("bupcolor", FieldKind::kColor, &RecordText<&Confrec::bupcolor>),
    Text("bdowncolor", FieldKind::kColor, &RecordText<&Confrec::bdowncolor>),
    Text("callscolor", FieldKind::kColor, &RecordText<&Confrec::callscolor>),
    Text("msgcolor", FieldKind::kColor, &RecordText<&Confrec::msgcolor>),
    Text("namecolor", FieldKind::kColor, &RecordText<&Confrec::namecolor>),
    Text("rankcolor", FieldKind::kColor, &RecordText<&Confrec::rankcolor>),
    Text("linecolor", FieldKind::kColor, &RecordText<&Confrec::linecolor>),
    Text("pointscolor", FieldKind::kColor, &RecordText<&Confrec::pointscolor>),
    Text("endcolor", FieldKind::kColor, &RecordText<&Confrec::endcolor>),
    Text("excluded[0]", FieldKind::kName, &ExcludedName<0>),
    Text("excluded[1]", FieldKind::kName, &ExcludedName<1>),
    Text("excluded[2]", FieldKind::kName, &ExcludedName<2>),
    Text("excluded[3]", FieldKind::kName, &ExcludedName<3>),
    Text("excluded[4]", FieldKind::kName, &ExcludedName<4>),
    {"recordsize", FieldKind::kRecordSize, FieldBlock::kTailBlock},
    Text("weeklistfile", FieldKind::kPath, &PeriodText<&PeriodBlock::weeklistfile>,
         FieldBlock::kPeriodBlock),
    Text("monthlistfile", FieldKind::kPath, &PeriodText<&PeriodBlock::monthlistfile>,
         FieldBlock::kPeriodBlock),
    Text("snapshotdir", FieldKind::kPath, &PeriodText<&PeriodBlock::snapshotdir>,
         FieldBlock::kPeriodBlock),
    Text("webfolder", FieldKind::kPath, &WebFolder, FieldBlock::kWebBlock),
    Text("fivesfile", FieldKind::kPath, &FivesText<&FivesBlock::fivesfile>,
         FieldBlock::kFivesBlock),
    Text("weekfivesfile", FieldKind::kPath, &FivesText<&FivesBlock::weekfivesfile>,
         FieldBlock::kFivesBlock),
    Text("monthfivesfile", FieldKind::kPath, &FivesText<&FivesBlock::monthfivesfile>,
         FieldBlock::kFivesBlock),
};

/// A text field's string: up to its NUL, or the whole field without one.
std::string_view TextOf(const ConfigField& field, const ConfigSettings& settings) {
  // The accessor only points into the settings; nothing is changed here.
  const std::span<const char> bytes = field.text(const_cast<ConfigSettings&>(settings));
  const std::string_view all(bytes.data(), bytes.size());
  return all.substr(0, all.find('\0'));
}

/// Copies `text` and its NUL over the start of the field, as the editor
/// does. Precondition: text.size() < field.size().
void SetText(std::span<char> field, std::string_view text) {
  // Bytes behind the new NUL keep their old values: "AB" over "WXYZ" leaves A, B, NUL, Z. The
  // strict precondition leaves room for the NUL.
  text.copy(field.data(), text.size());
  field[text.size()] = '\0';
}

/// The chart number whose sequence `color` is, or nullopt.
std::optional<int> ChartNumberOf(std::string_view color) {
  // The loop includes 31, whose sequence is empty, so an empty field is found as 31 and not as an
  // unknown colour.
  for (int number = kFirstChartNumber; number <= kNoColorNumber; ++number) {
    if (ChartSequence(number) == color) return number;
  }
  return std::nullopt;
}

// Yields one of three forms: "31" for an empty field, number and escaped sequence for a chart
// colour, such as "10 \x1b[1;32m", and "?" with the escaped text for anything else.
std::string ColorValue(std::string_view color) {
  if (std::optional<int> number = ChartNumberOf(color); !number) {
    return Format(kOtherColor, EscapedText(color).c_str());
  } else if (color.empty()) {
    return Format(kNumber, *number);
  } else {
    return Format(kChartColor, *number, EscapedText(color).c_str());
  }
}

/// Stores the colour that `value` names: a chart number, and after it
/// nothing or a blank and that number's sequence.
std::string SetColor(std::span<char> field, std::string_view value) {
  // Without a blank this is npos, and the substr below then takes the whole value as the number.
  const std::size_t blank = value.find(' ');
  const std::optional<std::int64_t> number = ReadWholeInteger(value.substr(0, blank));
  if (!number) return kNotANumber;
  const std::optional<int> chart_number = ChartNumberInRange(*number);
  if (!chart_number) return kBadColor;
  const std::string_view sequence = ChartSequence(*chart_number);
  // The sequence is compared after unescaping, so what ColorValue printed is accepted again. "10"
  // and "10 \x1b[1;32m" both store colour 10, but "10 " is refused because the empty text after
  // the blank is not its sequence.
  if (blank != std::string_view::npos && UnescapedText(value.substr(blank + 1)) != sequence) {
    return Format(kOtherSequence, *chart_number, EscapedText(sequence).c_str());
  }
  SetText(field, sequence);
  return {};
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Precondition: IsHexDigit(c). Whatever is neither a digit nor a lower-case letter is taken for A
// to F.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

std::span<const ConfigField> ConfigFields() { return kFields; }

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// for the whole run.
const ConfigField* FindConfigField(std::string_view name) {
  for (const ConfigField& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

bool HoldsField(const ConfigSettings& settings, const ConfigField& field) {
  // A block is there when it or a later block is: a save writes every block
  // before the last one it writes.
  const BlocksRead& b = settings.blocks;
  // With just the web block's flag set, the tail, period and web blocks count as there and the
  // FIVES block does not.
  switch (field.block) {
    case FieldBlock::kRecord:
      return true;
    case FieldBlock::kTailBlock:
      return b.tail_block || b.period_block || b.web_block || b.fives_block;
    case FieldBlock::kPeriodBlock:
      return b.period_block || b.web_block || b.fives_block;
    case FieldBlock::kWebBlock:
      return b.web_block || b.fives_block;
    case FieldBlock::kFivesBlock:
      return b.fives_block;
  }
  return false;
}

// Prints what is stored without checking it, so a value outside the limits of SetFieldValue is
// still shown, though that function would refuse to take it back.
std::string FieldValue(const ConfigField& field, const ConfigSettings& settings) {
  switch (field.kind) {
    case FieldKind::kUserCount:
      return Format(kNumber, settings.record.userstoshow);
    case FieldKind::kWeight:
      return Format(kWeight, static_cast<double>(settings.record.*field.weight));
    case FieldKind::kRecordSize:
      return Format(kNumber, static_cast<int>(settings.user_record_size));
    case FieldKind::kColor:
      return ColorValue(TextOf(field, settings));
    case FieldKind::kPath:
    case FieldKind::kName:
      return EscapedText(TextOf(field, settings));
  }
  return {};
}

// Each case finishes its checks before it stores, so a refusal never leaves a field half changed.
std::string SetFieldValue(const ConfigField& field, std::string_view value,
                          ConfigSettings& settings) {
  switch (field.kind) {
    case FieldKind::kUserCount: {
      const std::optional<std::int64_t> number = ReadWholeInteger(value);
      if (!number) return kNotANumber;
      // The range is checked on the 64-bit number, before narrowing, so a huge value cannot wrap
      // into 1 to 99.
      const std::optional<std::int16_t> users = UserCountInRange(*number);
      if (!users) return kBadUserCount;
      settings.record.userstoshow = *users;
      return {};
    }
    case FieldKind::kWeight: {
      const std::optional<double> number = ReadWholeDecimal(value);
      if (!number) return kNotANumber;
      const std::optional<float> weight = WeightInRange(*number, field.range);
      // The sign of the lower limit tells the two ranges apart: only the one for points taken
      // reaches below zero.
      if (!weight) return field.range.low < 0.0 ? kBadPointsTaken : kBadPointsGiven;
      settings.record.*field.weight = *weight;
      return {};
    }
    case FieldKind::kRecordSize: {
      // The main menu switches between the two sizes; nothing else is stored.
      const std::optional<std::int64_t> size = ReadWholeInteger(value);
      if (!size) return kNotANumber;
      if (*size != kOlderUserRecordSize && *size != kCurrentUserRecordSize) return kBadRecordSize;
      // The cast loses nothing, since just 239 and 273 get this far.
      settings.user_record_size = static_cast<std::uint16_t>(*size);
      return {};
    }
    case FieldKind::kColor:
      return SetColor(field.text(settings), value);
    case FieldKind::kPath:
    case FieldKind::kName: {
      // A NUL would end the text early: what --show printed afterwards would
      // not be what was given.
      const std::string text = UnescapedText(value);
      // A NUL can arrive spelled as \x00, so the test has to run on the unescaped text.
      if (text.find('\0') != std::string::npos) return kHoldsNul;
      const std::size_t max = field.kind == FieldKind::kPath ? kPathMax : kNameMax;
      // The length is that of the stored bytes: "\x41" counts as one character, not four. The
      // limit also secures the precondition of SetText, as a path of 99 characters leaves one byte
      // of its 100 for the NUL.
      if (text.size() > max) return field.kind == FieldKind::kPath ? kPathTooLong : kNameTooLong;
      SetText(field.text(settings), text);
      return {};
    }
  }
  return {};
}

// A backslash is escaped only before an x, where it could be mistaken for an escape: "\x" becomes
// "\x5cx", while "C:\temp" stays as it is.
std::string EscapedText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xe4 would be negative and print as \xffffffe4 without
    // this cast.
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    const bool starts_escape = byte == '\\' && i + 1 < text.size() && text[i + 1] == 'x';
    if (byte < 32 || byte > 126 || starts_escape) {
      AppendFormat(out, kEscapedByte, static_cast<unsigned>(byte));
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Anything that is not a complete escape is copied unchanged, so "\xZZ" or a "\x1" at the end of
// the text stays literal.
std::string UnescapedText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && IsHexDigit(text[i + 2]) &&
        IsHexDigit(text[i + 3])) {
      // For "\x1b" this gives 1 * 16 + 11 = 27.
      out.push_back(static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3])));
      // Together with the loop's own step this passes the four characters of the escape.
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace vexal
