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

// A row whose cells (glyphs and attributes) equal those of a row of the
// previous screen shares that row's text: the same row, or one a window's
// scroll moved (tried first at the distance of the last row found moved).
// Only the other rows are encoded, and only their cells kept for the next
// screen; the rest of the work is one short copy a row.
void screen_text_cache::append(std::string &out, const texel *cells) {
    constexpr size_t row_bytes = screen_cols * sizeof(texel);
    auto row_of = [](const texel *screen, int row) { return screen + row * screen_cols; };
    // Another row: the first cells after a window's border tell most rows
    // apart, so they are compared before the whole row.
    auto moved_here = [&](const texel *now, int from) {
        if (from < 0 || from >= screen_rows)
            return false;
        const texel *was = row_of(cells_.data(), from);
        std::uint64_t a[2], b[2];
        std::memcpy(a, now + 1, sizeof a);
        std::memcpy(b, was + 1, sizeof b);
        return a[0] == b[0] && a[1] == b[1] && std::memcmp(now, was, row_bytes) == 0;
    };
    std::array<int, screen_rows> from;
    std::array<bool, slots> used{};
    int moved = 0;
    for (int row = 0; row < screen_rows; ++row) {
        const texel *now = row_of(cells, row);
        int f = -1;
        if (known_) {
            if (std::memcmp(now, row_of(cells_.data(), row), row_bytes) == 0)
                f = row;
            else if (moved != 0 && moved_here(now, row + moved))
                f = row + moved;
            for (int r = 0; f < 0 && r < screen_rows; ++r)
                if (r != row && moved_here(now, r))
                    f = r;
        }
        if (f >= 0) {
            if (f != row)
                moved = f - row;
            used[text_[f]] = true;
        }
        from[row] = f;
    }
    std::array<std::uint8_t, screen_rows> next;
    int free = 0;
    for (int row = 0; row < screen_rows; ++row) {
        if (from[row] >= 0) {
            next[row] = text_[from[row]];
            continue;
        }
        while (used[free])
            ++free;
        used[free] = true;
        next[row] = static_cast<std::uint8_t>(free);
        row_text &t = slot_[free];
        t.size = static_cast<std::uint16_t>(encode_row(t.bytes, row_of(cells, row)));
    }
    for (int row = 0; row < screen_rows; ++row)
        if (from[row] != row)
            std::memcpy(cells_.data() + row * screen_cols, row_of(cells, row), row_bytes);
    text_ = next;
    known_ = true;
    for (int row = 0; row < screen_rows; ++row) {
        const row_text &t = slot_[next[row]];
        out.append(t.bytes, t.size);
    }
}

} // namespace pc
