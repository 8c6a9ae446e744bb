// Reading the numbers that the editor takes. A prompt's answer is read for its
// leading number, with the rest of the line ignored; a value given to
// `vexalcfg --set` or `--load` must be the number and nothing else, by the
// same grammar. The grammar is fixed here, not by a library's number parser:
// no hexadecimal, no "nan" or "inf", no locale, and no wrapping of long
// integers. A decimal's digits, once checked, are converted by
// std::from_chars, which rounds correctly and ignores the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexal {

/// The largest magnitude that the integer readers report; longer numbers read
/// as this (with their sign), so they stay out of every range the editor takes.
inline constexpr std::int64_t kIntegerCap = 1'000'000'000'000;

/// The leading decimal integer of `text`: white space is skipped, then one
/// optional + or - sign is taken, then the digits up to the first character
/// that is not a digit. No digits there: 0.
std::int64_t ReadLeadingInteger(std::string_view text);

/// The leading decimal number of `text`: white space is skipped, then an
/// optional sign, digits with an optional point and fraction (at least one
/// digit on either side of the point; a comma in the point's place reads as
/// the point), and an optional exponent (e or E, an
/// optional sign, at least one digit). No number there: 0.0. The value is the
/// one the characters denote, correctly rounded to a double; a magnitude
/// beyond the doubles reads as an infinity, which no range takes.
double ReadLeadingDecimal(std::string_view text);

/// The integer that the whole of `text` is, as ReadLeadingInteger reads it
/// but with nothing skipped before it and nothing after it: one optional sign
/// and at least one digit, and nothing else. Anything else: nullopt.
std::optional<std::int64_t> ReadWholeInteger(std::string_view text);

/// The number that the whole of `text` is, as ReadLeadingDecimal reads it
/// but with nothing skipped before it and nothing after it. Anything else
/// (an empty text, blanks around the number): nullopt.
std::optional<double> ReadWholeDecimal(std::string_view text);

}  // namespace vexal
