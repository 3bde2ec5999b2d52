// The teletype writer: console text written into video memory at the
// cursor, as DOS prints it. Line end is carriage return and line feed,
// text wraps at column 80 and the screen scrolls at row 25.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "strformat.h"

namespace pc {

// Writes one character: '\n' goes to the start of the next line, '\r' to
// the start of this one, '\b' one column back, '\t' to the next multiple
// of 8, '\a' beeps; any other code is stored with the cell's attribute.
void tty_putc(char c);

// Writes a text.
void tty_write(std::string_view s);

// Writes a formatted text.
[[gnu::format(printf, 1, 2)]] void tty_printf(const char *fmt, ...);

} // namespace pc
