// Code page 437, the PC's character set: the glyph of every cell code as
// Unicode, and back for typed characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character shown for cell code c; code 0 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t c);

// The UTF-8 bytes of that glyph.
std::string_view cp437_utf8(std::uint8_t c);

// The same bytes for encoders that copy them in bulk: one to three bytes,
// the rest of the four zero, so a copy of all four is always safe.
struct utf8_glyph {
    char bytes[4];
    std::uint8_t size;
};
extern const std::array<utf8_glyph, 256> cp437_utf8_glyphs;

// The code 128..255 whose glyph is u, for characters typed on a UTF-8
// terminal; nullopt when code page 437 has none above 127.
std::optional<std::uint8_t> unicode_to_cp437(char32_t u);

// Appends u to out as UTF-8.
void append_utf8(std::string &out, char32_t u);

} // namespace pc
