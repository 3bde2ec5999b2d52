// Teletype output into video memory.
#include "tty.h"

#include "console.h"
#include "video.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pc {

namespace {

// Down one row; on the last row the whole screen scrolls up, the new row
// taking the attribute of the cell under the cursor.
void line_feed() {
    int y = std::min(cursor_y(), screen_rows - 1);
    if (y < screen_rows - 1) {
        set_cursor_pos(cursor_x(), y + 1);
        return;
    }
    int a = get_cell(cursor_x(), y).attr;
    scroll_window(1, 0, 0, screen_cols - 1, screen_rows - 1, a);
    set_cursor_pos(cursor_x(), screen_rows - 1);
}

// Stores a character at the cursor and advances, wrapping at column 80.
void put_glyph(unsigned char c) {
    if (cursor_x() >= screen_cols) { // left off the screen: next line first
        set_cursor_pos(0, cursor_y());
        line_feed();
    }
    if (cursor_y() >= screen_rows)
        set_cursor_pos(cursor_x(), screen_rows - 1);
    int x = cursor_x(), y = cursor_y();
    put_cell(x, y, texel{c, get_cell(x, y).attr});
    if (x + 1 < screen_cols) {
        set_cursor_pos(x + 1, y);
        return;
    }
    set_cursor_pos(0, y);
    line_feed();
}

} // namespace

// Control characters act; everything else is a glyph.
void tty_putc(char ch) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '\n':
        set_cursor_pos(0, cursor_y());
        line_feed();
        break;
    case '\r':
        set_cursor_pos(0, cursor_y());
        break;
    case '\b':
        if (cursor_x() > 0)
            set_cursor_pos(cursor_x() - 1, cursor_y());
        break;
    case '\t':
        do
            put_glyph(' ');
        while (cursor_x() % 8 != 0);
        break;
    case '\a':
        beep();
        break;
    default:
        put_glyph(c);
    }
}

// Character by character.
void tty_write(std::string_view s) {
    for (char c : s)
        tty_putc(c);
}

// Formats into a string of any length, then writes it.
void tty_printf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string buf = vformat(fmt, ap);
    va_end(ap);
    tty_write(buf);
}

} // namespace pc
