// Code page 437, the character set of the bulletins: each byte is one cell of
// a caller's screen, and this names the Unicode character that the cell shows.
#pragma once

#include <string_view>

namespace vexal {

/// The UTF-8 text of the character that `byte` shows on a DOS screen. Control
/// bytes show their screen glyphs (0x01 a smiling face, 0x7F a house), NUL a
/// blank; what a terminal does with CR, LF and ESC is the caller's concern.
std::string_view Cp437Glyph(unsigned char byte);

}  // namespace vexal
