// Video memory as plain text: 25 lines of UTF-8 glyphs, trailing blanks
// dropped. The headless console writes screens this way; tests read them.
#pragma once

#include "texel.h"
#include "video.h"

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

// Appends the screen_text of successive screens to a buffer. The text of
// the previous screen is kept whole; only the rows that changed since are
// encoded again, and a row moved by a window's scroll takes its text from
// where it was. `changed` names the rows (bits as video.h's row_bit) that
// may differ from the previous screen; the others are taken as they were.
class screen_text_cache {
public:
    void append(std::string &out, const texel *cells, std::uint32_t changed = all_rows);

private:
    static constexpr size_t row_room = 3 * screen_cols + 1; // 80 three-byte glyphs and '\n'
    static constexpr size_t store_room = 16;                // the encoder's stores past a text
    // A screen's text: its rows, each ended by '\n', in a row and the room
    // for the encoder's stores past the last one.
    struct screen_text_buffer {
        char bytes[screen_rows * row_room + store_room];
        std::array<std::uint16_t, screen_rows + 1> at; // where each row starts, then the end
    };
    void patch_row(int row, const texel *cells);
    void rebuild(const texel *cells, const std::array<int, screen_rows> &from);

    screen_image cells_{};                // the previous screen
    std::array<screen_text_buffer, 2> text_{}; // its text [now_], and room for the next
    int now_ = 0;
    bool known_ = false;
};

} // namespace pc
