// Screen rows as text.
#include "screentext.h"

#include "cp437.h"

#include <cstring>

namespace pc {

namespace {

// Codes shown as nothing at the end of a row.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Encodes the row's glyphs up to its last non-blank, then '\n', into buf
// (room for 80 glyphs of three bytes, the newline and a four-byte copy);
// the number of bytes.
size_t encode_row(char *buf, const texel *r) {
    int end = screen_cols;
    while (end > 0 && blank(r[end - 1].ch))
        --end;
    char *p = buf;
    for (int x = 0; x < end; ++x) {
        const utf8_glyph &g = cp437_utf8_glyphs[r[x].ch];
        std::memcpy(p, g.bytes, 4);
        p += g.size;
    }
    *p++ = '\n';
    return static_cast<size_t>(p - buf);
}

constexpr size_t row_buffer = 3 * screen_cols + 4;

} // namespace

// Glyphs of the row, code 0 as a blank, without the blanks at the end.
std::string screen_line(const texel *cells, int row) {
    char buf[row_buffer];
    size_t n = encode_row(buf, cells + row * screen_cols);
    return std::string(buf, n - 1);
}

void append_screen_line(std::string &out, const texel *cells, int row) {
    char buf[row_buffer];
    out.append(buf, encode_row(buf, cells + row * screen_cols));
}

std::string screen_text(const texel *cells) {
    std::string s;
    s.reserve(screen_rows * (screen_cols + 1));
    for (int row = 0; row < screen_rows; ++row)
        append_screen_line(s, cells, row);
    return s;
}

// A row whose cells (glyphs and attributes) are those of the same row last
// time keeps its text; one that equals the row above or below it last time
// (a window scrolled by a line) takes that row's text.
void screen_text_cache::append(std::string &out, const texel *cells) {
    constexpr size_t row_bytes = screen_cols * sizeof(texel);
    for (int row = 0; row < screen_rows; ++row) {
        const texel *now = cells + row * screen_cols;
        const texel *was = cells_.data() + row * screen_cols;
        if (known_ && std::memcmp(now, was, row_bytes) == 0) {
            next_rows_[row] = rows_[row];
            continue;
        }
        int from = -1;
        for (int other : {row + 1, row - 1})
            if (known_ && other >= 0 && other < screen_rows &&
                std::memcmp(now, cells_.data() + other * screen_cols, row_bytes) == 0)
                from = other;
        if (from >= 0) {
            next_rows_[row] = rows_[from];
        } else {
            char buf[row_buffer];
            next_rows_[row].assign(buf, encode_row(buf, now));
        }
    }
    rows_.swap(next_rows_);
    std::memcpy(cells_.data(), cells, sizeof cells_);
    for (const auto &r : rows_)
        out += r;
    known_ = true;
}

} // namespace pc
