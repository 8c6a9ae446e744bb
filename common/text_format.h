// printf-style formatting of the programs' texts. The format is always one of
// the program's own named constants, so the compiler checks every argument
// against it; a text from a file or from the user is only ever an argument.
#pragma once

#include <cstdarg>
#include <string>

namespace vexal {

/// Appends `format` applied to the arguments to `out`. Nothing is appended
/// when the C library reports an error (a text over 2 GiB).
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// AppendFormat with the arguments as a va_list.
void AppendFormatV(std::string& out, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

/// `format` applied to the arguments.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vexal
