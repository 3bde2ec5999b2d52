// Code page 437, the PC's character set: the glyph of every cell code as
// Unicode, and back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The Unicode character shown for cell code c; code 0 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t c);

// The UTF-8 bytes of that glyph.
const std::string &cp437_utf8(std::uint8_t c);

// The code 128..255 whose glyph is u, for characters typed on a UTF-8
// terminal; nullopt when code page 437 has none above 127.
std::optional<std::uint8_t> unicode_to_cp437(char32_t u);

// Appends u to out as UTF-8.
void append_utf8(std::string &out, char32_t u);

} // namespace pc
