// Video memory as plain text: 25 lines of UTF-8 glyphs, trailing blanks
// dropped. The headless console writes screens this way; tests read them.
#pragma once

#include "texel.h"

#include <array>
#include <cstdint>
#include <string>

namespace pc {

// One row of the screen as text.
std::string screen_line(const texel *cells, int row);

// All 25 rows, each ended by '\n'.
std::string screen_text(const texel *cells);

// Appends one row's text, then '\n', to out.
void append_screen_line(std::string &out, const texel *cells, int row);

// Appends the screen_text of successive screens to a buffer. Only the rows
// whose cells changed since the previous screen are encoded, each into a
// slot no row of the new screen shares; a row left as it was, or moved by
// a window's scroll, keeps the slot it had.
class screen_text_cache {
public:
    void append(std::string &out, const texel *cells);

private:
    static constexpr int slots = 2 * screen_rows;
    struct row_text {
        char bytes[3 * screen_cols + 8]; // 80 glyphs of up to three bytes, '\n', room for 4-byte stores
        std::uint16_t size;
    };
    screen_image cells_{};                        // the previous screen
    std::array<row_text, slots> slot_;            // row texts, each with its '\n'
    std::array<std::uint8_t, screen_rows> text_{}; // the slot of each row of the previous screen
    bool known_ = false;
};

} // namespace pc
