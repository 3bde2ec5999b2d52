// Screen rows as text.
#include "screentext.h"

#include "cp437.h"

namespace pc {

// Glyphs of the row, code 0 as a blank, without the blanks at the end.
std::string screen_line(const texel *cells, int row) {
    const texel *r = cells + row * screen_cols;
    int end = screen_cols;
    while (end > 0 && (r[end - 1].ch == ' ' || r[end - 1].ch == 0 || r[end - 1].ch == 0xFF))
        --end;
    std::string s;
    for (int x = 0; x < end; ++x)
        s += cp437_utf8(r[x].ch);
    return s;
}

std::string screen_text(const texel *cells) {
    std::string s;
    for (int row = 0; row < screen_rows; ++row)
        s += screen_line(cells, row) + "\n";
    return s;
}

} // namespace pc
