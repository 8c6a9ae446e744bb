// Formatting of the dialogue's texts. The format is always one of the editor's
// own named texts; a text from the record or from the user is only ever an
// argument, copied byte for byte.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vexal {

/// `format` with each "%s" replaced, in order, by the next of `texts`.
/// Precondition: `format` holds as many "%s" as there are texts and no other
/// conversion.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> texts);

/// `format` (holding one "%d") applied to `value`.
std::string FormatInt(const char* format, int value);

/// `format` (holding one floating conversion such as "%.1f") applied to `value`.
std::string FormatDouble(const char* format, double value);

}  // namespace vexal
