// Screen rows as text.
#include "screentext.h"

#include "cp437.h"

#include <cstdint>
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

// A row whose cells (glyphs and attributes) equal those of a row shown
// last time shares that row's text: the same row, or one a window's scroll
// moved (tried first at the distance of the last row found moved). Only
// the others are encoded, each into a pool entry no row of this screen uses.
void screen_text_cache::append(std::string &out, const texel *cells) {
    constexpr size_t row_bytes = screen_cols * sizeof(texel);
    // The first cells after a window's border tell most rows apart, so
    // they are compared before the whole row.
    auto same = [&](const texel *now, int from) {
        if (from < 0 || from >= screen_rows)
            return false;
        const texel *was = cells_.data() + from * screen_cols;
        std::uint64_t a[2], b[2];
        std::memcpy(a, now + 1, sizeof a);
        std::memcpy(b, was + 1, sizeof b);
        return a[0] == b[0] && a[1] == b[1] && std::memcmp(now, was, row_bytes) == 0;
    };
    std::array<int, screen_rows> next;
    std::array<bool, 2 * screen_rows> used{};
    int moved = 0;
    for (int row = 0; row < screen_rows; ++row) {
        next[row] = -1;
        if (!known_)
            continue;
        const texel *now = cells + row * screen_cols;
        int from = same(now, row) ? row : same(now, row + moved) ? row + moved : -1;
        for (int r = 0; from < 0 && r < screen_rows; ++r)
            if (r != row && same(now, r))
                from = r;
        if (from < 0)
            continue;
        if (from != row)
            moved = from - row;
        next[row] = text_[from];
        used[next[row]] = true;
    }
    int free = 0;
    for (int row = 0; row < screen_rows; ++row) {
        if (next[row] >= 0)
            continue;
        while (used[free])
            ++free;
        char buf[row_buffer];
        pool_[free].assign(buf, encode_row(buf, cells + row * screen_cols));
        used[free] = true;
        next[row] = free;
    }
    text_ = next;
    std::memcpy(cells_.data(), cells, sizeof cells_);
    known_ = true;
    for (int row = 0; row < screen_rows; ++row)
        out += pool_[text_[row]];
}

} // namespace pc
