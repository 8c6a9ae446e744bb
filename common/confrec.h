// The configuration record: the whole content of the configuration file that
// vexalcfg writes and vexal reads. It is 691 bytes, little-endian, with no
// header; the fields follow one another with no gaps. Text fields are fixed
// byte arrays holding a string that ends at the first NUL; the bytes after the
// NUL carry no meaning but are kept as they are by every decode and encode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vexal {

/// A fixed-width text field of the record, as stored (NUL and what follows included).
template <std::size_t N>
using TextField = std::array<char, N>;

inline constexpr std::size_t kPathWidth = 100;
inline constexpr std::size_t kColorWidth = 10;
inline constexpr std::size_t kExcludedWidth = 31;
inline constexpr std::size_t kExcludedSlots = 5;

using PathField = TextField<kPathWidth>;
using ColorField = TextField<kColorWidth>;
using ExcludedField = TextField<kExcludedWidth>;

/// The record with the file's own field names, in file order.
struct Confrec {
  std::int16_t userstoshow = 0;  // rows of each list bulletin
  float kbuppoints = 0.0f;       // the six weights of a user's points
  float kbdownpoints = 0.0f;
  float callpoints = 0.0f;
  float fileuppoints = 0.0f;
  float filedownpoints = 0.0f;
  float msgpoints = 0.0f;
  PathField userfile{};        // the board's user file
  PathField toplistfile{};     // the APEX bulletin
  PathField bottomlistfile{};  // the DREGS bulletin
  PathField statsfile{};       // the TALLY bulletin
  ColorField fupcolor{};       // the colour of the lists' Fup column
  ColorField fdowncolor{};     // FDown column
  ColorField bupcolor{};       // KBup column
  ColorField bdowncolor{};     // KBDown column
  ColorField callscolor{};     // Call(s) column
  ColorField msgcolor{};       // Msg column
  ColorField namecolor{};      // Name column
  ColorField rankcolor{};      // Rank column
  ColorField linecolor{};      // the rules
  ColorField pointscolor{};    // Points column
  ColorField endcolor{};       // left in force after a bulletin
  // The names kept out of the bulletins.
  std::array<ExcludedField, kExcludedSlots> excluded{};

  friend bool operator==(const Confrec&, const Confrec&) = default;
};

/// The eleven colour slots in their record order (slot 1 is fupcolor, slot 11 endcolor).
inline constexpr std::array<ColorField Confrec::*, 11> kColorSlots = {
    &Confrec::fupcolor,   &Confrec::fdowncolor,  &Confrec::bupcolor,  &Confrec::bdowncolor,
    &Confrec::callscolor, &Confrec::msgcolor,    &Confrec::namecolor, &Confrec::rankcolor,
    &Confrec::linecolor,  &Confrec::pointscolor, &Confrec::endcolor,
};

/// Field offsets within the 691-byte image.
namespace confrec_offset {
inline constexpr std::size_t kUserstoshow = 0;
inline constexpr std::size_t kKbuppoints = 2;
inline constexpr std::size_t kKbdownpoints = 6;
inline constexpr std::size_t kCallpoints = 10;
inline constexpr std::size_t kFileuppoints = 14;
inline constexpr std::size_t kFiledownpoints = 18;
inline constexpr std::size_t kMsgpoints = 22;
inline constexpr std::size_t kUserfile = 26;
inline constexpr std::size_t kToplistfile = 126;
inline constexpr std::size_t kBottomlistfile = 226;
inline constexpr std::size_t kStatsfile = 326;
inline constexpr std::size_t kFupcolor = 426;  // the eleven colour slots follow, 10 bytes each
inline constexpr std::size_t kExcluded = 536;  // the five excluded names follow, 31 bytes each
inline constexpr std::size_t kEnd = 691;
}  // namespace confrec_offset

inline constexpr std::size_t kConfrecSize = confrec_offset::kEnd;

static_assert(confrec_offset::kKbuppoints == confrec_offset::kUserstoshow + 2);
static_assert(confrec_offset::kUserfile == confrec_offset::kKbuppoints + 6 * 4);
static_assert(confrec_offset::kFupcolor == confrec_offset::kUserfile + 4 * kPathWidth);
static_assert(confrec_offset::kExcluded ==
              confrec_offset::kFupcolor + kColorSlots.size() * kColorWidth);
static_assert(confrec_offset::kEnd == confrec_offset::kExcluded + kExcludedSlots * kExcludedWidth);

using ConfrecImage = std::array<unsigned char, kConfrecSize>;

/// Decodes a 691-byte image field by field. No value is range-checked.
Confrec DecodeConfrec(std::span<const unsigned char, kConfrecSize> image);

/// Encodes the record into its 691-byte image, each text field at its full width.
ConfrecImage EncodeConfrec(const Confrec& record);

/// The string held by a text field: its bytes up to the first NUL, or the whole
/// field when it holds no NUL (a file made by other software).
template <std::size_t N>
std::string_view FieldText(const TextField<N>& field) {
  std::string_view all(field.data(), N);
  return all.substr(0, all.find('\0'));
}

/// FieldText as a string of its own, for a "%s".
template <std::size_t N>
std::string FieldString(const TextField<N>& field) {
  return std::string(FieldText(field));
}

/// Copies `text` and its terminating NUL over the start of the field; the bytes
/// after the NUL keep what they held. Precondition: text.size() < N.
template <std::size_t N>
void SetFieldText(TextField<N>& field, std::string_view text) {
  std::size_t n = text.size() < N ? text.size() : N - 1;
  text.copy(field.data(), n);
  field[n] = '\0';
}

}  // namespace vexal
