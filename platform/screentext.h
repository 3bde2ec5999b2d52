// Video memory as plain text: 25 lines of UTF-8 glyphs, trailing blanks
// dropped. The headless console writes screens this way; tests read them.
#pragma once

#include "texel.h"

#include <array>
#include <string>

namespace pc {

// One row of the screen as text.
std::string screen_line(const texel *cells, int row);

// All 25 rows, each ended by '\n'.
std::string screen_text(const texel *cells);

// Appends one row's text, then '\n', to out.
void append_screen_line(std::string &out, const texel *cells, int row);

// Appends the screen_text of successive screens to a buffer, encoding only
// the rows whose cells changed since the previous screen.
class screen_text_cache {
public:
    void append(std::string &out, const texel *cells);

private:
    screen_image cells_{};
    std::array<std::string, 2 * screen_rows> pool_; // row texts, each with its '\n'
    std::array<int, screen_rows> text_{};           // the pool entry of each row
    bool known_ = false;
};

} // namespace pc
