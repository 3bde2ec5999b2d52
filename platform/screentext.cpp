// Screen rows as text.
#include "screentext.h"

#include "cp437.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {

// Codes shown as nothing at the end of a row.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// The codes of the sixteen cells at `cells` stored at out (sixteen bytes);
// the number of leading cells
// whose codes are printable ASCII (32 to 126), which code page 437 shares,
// so that those bytes are their glyphs.
int ascii_prefix16(const texel *cells, char *out) {
#if defined(__SSE2__)
    const __m128i code = _mm_set1_epi16(0x00FF);
    __m128i lo = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(cells)), code);
    __m128i hi = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(cells + 8)), code);
    __m128i codes = _mm_packus_epi16(lo, hi);
    __m128i ascii = _mm_and_si128(_mm_cmpgt_epi8(codes, _mm_set1_epi8(31)), _mm_cmplt_epi8(codes, _mm_set1_epi8(127)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), codes);
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFFu;
    return other ? std::countr_zero(other) : 16;
#else
    (void)cells;
    (void)out;
    return 0;
#endif
}

// Encodes the row's glyphs up to its last non-blank, then '\n', into buf
// (room for 80 glyphs of three bytes, the newline and sixteen bytes more,
// as the stores of a glyph or of sixteen codes go past the text);
// the number of bytes. Runs of ASCII go sixteen cells at a time.
size_t encode_row(char *buf, const texel *r) {
    int end = screen_cols;
    while (end > 0 && blank(r[end - 1].ch))
        --end;
    char *p = buf;
    for (int x = 0; x < end;) {
        const texel *sixteen = r + x;
        texel last[16] = {}; // the row's last cells, then code 0
        if (x + 16 > screen_cols) {
            std::memcpy(last, r + x, (screen_cols - x) * sizeof(texel));
            sixteen = last;
        }
        int n = std::min(ascii_prefix16(sixteen, p), end - x);
        if (n > 0) {
            p += n;
            x += n;
            continue;
        }
        const utf8_glyph &g = cp437_utf8_glyphs[r[x].ch];
        std::memcpy(p, g.bytes, 4);
        p += g.size;
        ++x;
    }
    *p++ = '\n';
    return static_cast<size_t>(p - buf);
}

constexpr size_t row_buffer = 3 * screen_cols + 1 + 16;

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

// A row marked as changed whose cells (glyphs and attributes) equal those
// of a row of the previous screen takes that row's text: the same row, or,
// when more than two rows are marked, one a window's scroll moved (tried
// first at the distance of the last row found moved). Rows not marked keep
// theirs without a look. When no row moved, the few rows encoded again are
// put in place in the kept text; otherwise the next screen's text is put
// together from runs of the previous one's and the rows encoded. Then the
// whole text is one copy.
void screen_text_cache::append(std::string &out, const texel *cells, std::uint32_t changed) {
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
    if (!known_) {
        for (int row = 0; row < screen_rows; ++row)
            patch_row(row, cells);
        known_ = true;
    } else if (changed & all_rows) {
        std::array<int, screen_rows> from;
        int moved = 0, encoded = 0;
        bool any_moved = false;
        // A row or two written (a line typed, a field shown) are new text
        // as a rule; the rows of a scroll are looked for where they were.
        bool look_elsewhere = std::popcount(changed & all_rows) > 2;
        for (int row = 0; row < screen_rows; ++row) {
            from[row] = row;
            if (!(changed & (1u << row)))
                continue;
            const texel *now = row_of(cells, row);
            int f = -1;
            if (moved != 0 && moved_here(now, row + moved))
                f = row + moved; // as the rows before it, most likely
            else if (std::memcmp(now, row_of(cells_.data(), row), row_bytes) == 0)
                continue;
            for (int r = 0; look_elsewhere && f < 0 && r < screen_rows; ++r)
                if (r != row && moved_here(now, r))
                    f = r;
            if (f >= 0) {
                moved = f - row;
                any_moved = true;
            } else {
                ++encoded;
            }
            from[row] = f;
        }
        if (any_moved || encoded > 2) {
            rebuild(cells, from);
        } else {
            for (int row = 0; row < screen_rows; ++row)
                if (from[row] < 0)
                    patch_row(row, cells);
        }
    }
    const screen_text_buffer &t = text_[now_];
    out.append(t.bytes, t.at[screen_rows]);
}

// Encodes one row again in place in the kept text, moving the rows after
// it when its length changed, and keeps its cells.
void screen_text_cache::patch_row(int row, const texel *cells) {
    screen_text_buffer &t = text_[now_];
    char buf[row_room + store_room];
    const texel *now = cells + row * screen_cols;
    size_t n = encode_row(buf, now);
    size_t at = t.at[row], was = t.at[row + 1] - at, end = t.at[screen_rows];
    if (n != was) {
        std::memmove(t.bytes + at + n, t.bytes + at + was, end - at - was);
        for (int r = row + 1; r <= screen_rows; ++r)
            t.at[r] = static_cast<std::uint16_t>(t.at[r] + n - was);
    }
    std::memcpy(t.bytes + at, buf, n);
    std::memcpy(cells_.data() + row * screen_cols, now, screen_cols * sizeof(texel));
}

// The next screen's text in the other buffer: each row the text of row
// from[row] of the previous screen (runs of successive rows copied at
// once) or, where from[row] is -1, encoded; then the screen's cells are
// kept.
void screen_text_cache::rebuild(const texel *cells, const std::array<int, screen_rows> &from) {
    const screen_text_buffer &was = text_[now_];
    screen_text_buffer &t = text_[1 - now_];
    size_t n = 0;
    for (int row = 0; row < screen_rows;) {
        t.at[row] = static_cast<std::uint16_t>(n);
        if (from[row] < 0) {
            n += encode_row(t.bytes + n, cells + row * screen_cols);
            ++row;
            continue;
        }
        int first = from[row], last = first;
        for (++row; row < screen_rows && from[row] == last + 1; ++row, ++last)
            t.at[row] = static_cast<std::uint16_t>(n + was.at[last + 1] - was.at[first]);
        size_t size = was.at[last + 1] - was.at[first];
        std::memcpy(t.bytes + n, was.bytes + was.at[first], size);
        n += size;
    }
    t.at[screen_rows] = static_cast<std::uint16_t>(n);
    std::memcpy(cells_.data(), cells, sizeof cells_);
    now_ = 1 - now_;
}

} // namespace pc
