// VT output of the PC screen: cursor addressing, SGR colours, UTF-8 glyphs.
#include "vtwriter.h"

#include "cp437.h"

#include <cstring>

namespace pc {

namespace {

// PC colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells between two changed ones that are rewritten rather than
// skipped with a cursor move (a move costs about as much).
constexpr int max_gap = 4;

// Appends n (not negative) in decimal.
void append_number(std::string &out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0)
        out += buf[--len];
}

// "ESC [ row ; col H" for 0-based x, y.
void append_cup(std::string &out, int x, int y) {
    out += "\x1b[";
    append_number(out, y + 1);
    out += ';';
    append_number(out, x + 1);
    out += 'H';
}

std::string cup(int x, int y) {
    std::string s;
    append_cup(s, x, y);
    return s;
}

// The SGR parameters of attr, appended.
void append_sgr(std::string &out, std::uint8_t attr, bool mono) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    out += '0';
    if (attr & 0x80)
        out += ";5";
    if (mono) {
        if (fg & 8) out += ";1";
        if (bg == 7 && (fg & 7) == 0) out += ";7";
        else if ((fg & 7) == 1) out += ";4";
        else if ((fg & 7) == 0) out += ";30;40"; // black on black: nothing shows
        return;
    }
    out += ';';
    append_number(out, (fg & 8 ? 90 : 30) + ansi_colour[fg & 7]);
    out += ';';
    append_number(out, 40 + ansi_colour[bg]);
}

} // namespace

// Colour: foreground 30-37 or bright 90-97, background 40-47, blink 5.
// Monochrome: bright is bold, blue foreground underlines, a light grey
// background reverses.
std::string sgr_params(std::uint8_t attr, bool mono) {
    std::string s;
    append_sgr(s, attr, mono);
    return s;
}

// Rows are compared with what was sent last; the cursor is placed and
// shown or hidden afterwards.
std::string vt_writer::update(const vt_frame &f) {
    std::string out;
    update(out, f);
    return out;
}

void vt_writer::update(std::string &out, const vt_frame &f) {
    if (!known_) {
        out += "\x1b[?7l\x1b[0m\x1b[2J";
        attr_ = -1;
        tx_ = ty_ = -1;
        cursor_on_ = -1;
    }
    for (int row = 0; row < screen_rows; ++row)
        write_row(out, f, row);
    known_ = true;
    if (f.cursor_on) {
        move_to(out, f.cursor_x, f.cursor_y);
        if (cursor_on_ != 1)
            out += "\x1b[?25h";
    } else if (cursor_on_ != 0) {
        out += "\x1b[?25l";
    }
    cursor_on_ = f.cursor_on ? 1 : 0;
}

// Writes the changed runs of one row; nearby changes join into one run.
void vt_writer::write_row(std::string &out, const vt_frame &f, int row) {
    const texel *now = f.cells + row * screen_cols;
    texel *was = shown_.data() + row * screen_cols;
    if (known_ && std::memcmp(now, was, screen_cols * sizeof(texel)) == 0)
        return;
    auto changed = [&](int x) { return !known_ || !(now[x] == was[x]); };
    int x = 0;
    while (x < screen_cols) {
        if (!changed(x)) {
            ++x;
            continue;
        }
        int end = x + 1; // one past the run's last changed cell
        for (int k = end; k < screen_cols && k <= end + max_gap; ++k)
            if (changed(k))
                end = k + 1;
        move_to(out, x, row);
        for (int k = x; k < end; ++k) {
            set_attr(out, now[k].attr, f.mono);
            const utf8_glyph &g = cp437_utf8_glyphs[now[k].ch];
            out.append(g.bytes, g.size);
            was[k] = now[k];
        }
        tx_ = end < screen_cols ? end : -1; // the last column holds the cursor
        x = end;
    }
}

// Positions the terminal cursor unless it is there already.
void vt_writer::move_to(std::string &out, int x, int y) {
    if (tx_ == x && ty_ == y)
        return;
    append_cup(out, x, y);
    tx_ = x;
    ty_ = y;
}

// Switches the terminal's attributes unless they are in force.
void vt_writer::set_attr(std::string &out, std::uint8_t attr, bool mono) {
    if (attr_ == attr)
        return;
    out += "\x1b[";
    append_sgr(out, attr, mono);
    out += 'm';
    attr_ = attr;
}

// Plain attributes, autowrap on, cursor at (x, y) and shown.
std::string vt_writer::leave(int x, int y) const {
    std::string out;
    leave(out, x, y);
    return out;
}

void vt_writer::leave(std::string &out, int x, int y) const {
    out += "\x1b[0m\x1b[?7h";
    append_cup(out, x, y);
    out += "\x1b[?25h";
}

// The block of lines sits in the middle; each line is centred on its own.
std::string vt_notice(const std::vector<std::string> &lines, int cols, int rows) {
    std::string out = "\x1b[?7l\x1b[0m\x1b[2J\x1b[?25l";
    int n = static_cast<int>(lines.size());
    int top = rows > n ? (rows - n) / 2 : 0;
    for (int i = 0; i < n && top + i < rows; ++i) {
        int len = static_cast<int>(lines[i].size());
        int shown = len < cols ? len : cols;
        out += cup((cols - shown) / 2, top + i);
        out += lines[i].substr(0, static_cast<size_t>(shown));
    }
    return out;
}

std::string vt_clear_screen() { return "\x1b[2J\x1b[H"; }

} // namespace pc
