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

// A row's codes, sixteen bytes more for the encoder's stores, and a mask
// of its cells (bit x for cell x, cells 64 to 79 in the second word) that
// are printable ASCII (32 to 126, which code page 437 shares, so that those
// codes are their glyphs).
struct row_codes {
    alignas(16) char codes[screen_cols + 16];
    std::uint64_t ascii[2];
};

void read_codes(const texel *r, row_codes &rc) {
#if defined(__SSE2__)
    const __m128i code = _mm_set1_epi16(0x00FF);
    std::uint64_t ascii = 0;
    for (int i = 0; i < screen_cols / 16; ++i) {
        __m128i lo = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r + 16 * i)), code);
        __m128i hi = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r + 16 * i + 8)), code);
        __m128i c = _mm_packus_epi16(lo, hi);
        _mm_store_si128(reinterpret_cast<__m128i *>(rc.codes + 16 * i), c);
        __m128i a = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(31)), _mm_cmplt_epi8(c, _mm_set1_epi8(127)));
        std::uint64_t am = static_cast<unsigned>(_mm_movemask_epi8(a));
        if (i < 4)
            ascii |= am << (16 * i);
        else
            rc.ascii[1] = am;
    }
    rc.ascii[0] = ascii;
#else
    rc.ascii[0] = rc.ascii[1] = 0;
    for (int x = 0; x < screen_cols; ++x) {
        std::uint8_t c = r[x].ch;
        rc.codes[x] = static_cast<char>(c);
        if (c >= 32 && c <= 126)
            rc.ascii[x / 64] |= std::uint64_t{1} << (x % 64);
    }
#endif
}

// One past the row's last shown cell (not a blank: code 32, 0 or 255),
// looked for from the end, sixteen codes at a time.
int shown_end(const row_codes &rc) {
#if defined(__SSE2__)
    for (int i = screen_cols / 16 - 1; i >= 0; --i) {
        __m128i c = _mm_load_si128(reinterpret_cast<const __m128i *>(rc.codes + 16 * i));
        __m128i b = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(c, _mm_setzero_si128())),
                                 _mm_cmpeq_epi8(c, _mm_set1_epi8(-1)));
        unsigned shown = ~static_cast<unsigned>(_mm_movemask_epi8(b)) & 0xFFFFu;
        if (shown != 0)
            return 16 * i + std::bit_width(shown);
    }
    return 0;
#else
    int end = screen_cols;
    for (std::uint8_t c; end > 0 && ((c = static_cast<std::uint8_t>(rc.codes[end - 1])) == ' ' || c == 0 || c == 0xFF);)
        --end;
    return end;
#endif
}

// The mask's bits from bit x on (x below 80).
std::uint64_t bits_from(const std::uint64_t m[2], int x) {
    if (x >= 64)
        return m[1] >> (x - 64);
    return x == 0 ? m[0] : (m[0] >> x) | (m[1] << (64 - x));
}

// Encodes the row's glyphs up to its last shown cell, then '\n', into buf
// (room for 80 glyphs of three bytes, the newline and sixteen bytes more,
// as the stores of a glyph or of sixteen codes go past the text); the
// number of bytes. Runs of ASCII are copied from the codes sixteen at a
// time.
size_t encode_row(char *buf, const texel *r) {
    row_codes rc;
    read_codes(r, rc);
    int end = shown_end(rc);
    char *p = buf;
    for (int x = 0; x < end;) {
        int n = std::min(std::countr_one(bits_from(rc.ascii, x)), end - x);
        if (n > 0) {
            for (int k = 0; k < n; k += 16)
                std::memcpy(p + k, rc.codes + x + k, 16);
            p += n;
            x += n;
            continue;
        }
        const utf8_glyph &g = cp437_utf8_glyphs[static_cast<std::uint8_t>(rc.codes[x])];
        std::memcpy(p, g.bytes, 4);
        p += g.size;
        ++x;
    }
    *p++ = '\n';
    return static_cast<size_t>(p - buf);
}

constexpr size_t row_buffer = 3 * screen_cols + 1 + 16;
constexpr size_t row_bytes = screen_cols * sizeof(texel);

// The two rows hold the same cells. The first cells after a window's
// border tell most rows apart, so they are compared before the whole row.
bool same_row(const texel *a, const texel *b) {
    std::uint64_t x[2], y[2];
    std::memcpy(x, a + 1, sizeof x);
    std::memcpy(y, b + 1, sizeof y);
    return x[0] == y[0] && x[1] == y[1] && std::memcmp(a, b, row_bytes) == 0;
}

// A key of the row's cells: rows with the same cells have the same key,
// rows with the same key are compared whole.
std::uint64_t row_key(const texel *r) {
#if defined(__SSE2__)
    __m128i h = _mm_setzero_si128();
    for (int i = 0; i < screen_cols / 8; ++i)
        h = _mm_xor_si128(_mm_add_epi64(h, _mm_slli_epi64(h, 7)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + 8 * i)));
    std::uint64_t w[2];
    std::memcpy(w, &h, sizeof w);
    return w[0] ^ (w[1] * 0x9E3779B97F4A7C15u);
#else
    std::uint64_t h = 14695981039346656037u;
    for (int x = 0; x < screen_cols; ++x)
        h = (h ^ (r[x].ch | r[x].attr << 8)) * 1099511628211u;
    return h;
#endif
}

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

screen_text_cache::screen_text_cache(std::size_t capacity) : wanted_(capacity) {}

// What is kept (the text not taken out, the previous screen's text and
// what follows it) to the front of the buffer.
void screen_text_cache::compact() {
    size_t keep = known_ ? std::min(start_, at_[now_][0]) : start_;
    if (keep == 0)
        return;
    std::memmove(buf_.get(), buf_.get() + keep, end_ - keep);
    start_ -= keep;
    end_ -= keep;
    if (known_)
        for (auto &a : at_[now_])
            a -= keep;
}

void screen_text_cache::make_room(std::size_t n) {
    if (end_ + n <= capacity_)
        return;
    compact();
    if (end_ + n <= capacity_)
        return;
    size_t cap = std::max({wanted_ + 3 * screen_room, end_ + n, 2 * capacity_});
    std::unique_ptr<char[]> grown(new char[cap]);
    if (end_ > 0)
        std::memcpy(grown.get(), buf_.get(), end_);
    buf_ = std::move(grown);
    capacity_ = cap;
}

void screen_text_cache::add(const char *text, std::size_t n) {
    make_room(n);
    std::memcpy(buf_.get() + end_, text, n);
    end_ += n;
}

void screen_text_cache::take_out(std::size_t n) {
    start_ += std::min(n, size());
    if (end_ + std::max(wanted_, 2 * screen_room) > capacity_)
        compact();
}

// Each row marked is looked for first where the row before it came from,
// one row on (a scroll's rows in order), then in its own place, then, when
// more than two rows are marked, anywhere in the previous screen (by the
// rows' keys); the rows not marked keep their text without a look. The
// screen's text is then put together after the previous one's: each run of
// rows that follow one another there copied at once, each row not found
// encoded in its place.
void screen_text_cache::add_screen(const texel *cells, std::uint32_t changed) {
    make_room(screen_room);
    char *base = buf_.get();
    auto row_of = [](const texel *screen, int row) { return screen + row * screen_cols; };
    static constexpr std::array<std::int8_t, screen_rows> in_place = [] {
        std::array<std::int8_t, screen_rows> a{};
        for (int row = 0; row < screen_rows; ++row)
            a[row] = static_cast<std::int8_t>(row);
        return a;
    }();
    std::array<std::int8_t, screen_rows> from = in_place;
    const std::array<std::size_t, screen_rows + 1> &was_at = at_[now_];
    const std::array<std::uint64_t, screen_rows> &was_keys = keys_[now_];
    std::array<std::size_t, screen_rows + 1> &at = at_[1 - now_];
    std::array<std::uint64_t, screen_rows> &keys = keys_[1 - now_];
    keys = was_keys;
    std::uint32_t taken = 0; // the rows whose text is not their own of the previous screen
    if (!known_) {
        from.fill(-1);
        for (int row = 0; row < screen_rows; ++row)
            keys[row] = row_key(row_of(cells, row));
        taken = all_rows;
    } else {
        changed &= all_rows;
        bool look_elsewhere = std::popcount(changed) > 2;
        for (std::uint32_t m = changed; m != 0; m &= m - 1) {
            int row = std::countr_zero(m);
            const texel *now = row_of(cells, row);
            int next = row > 0 && from[row - 1] >= 0 ? from[row - 1] + 1 : row;
            int f = -1;
            if (next < screen_rows && next != row && same_row(now, row_of(cells_.data(), next))) {
                f = next;
            } else if (std::memcmp(now, row_of(cells_.data(), row), row_bytes) == 0) {
                continue;
            } else {
                std::uint64_t key = row_key(now);
                for (int r = 0; look_elsewhere && r < screen_rows; ++r)
                    if (was_keys[r] == key && r != row &&
                        std::memcmp(now, row_of(cells_.data(), r), row_bytes) == 0) {
                        f = r;
                        break;
                    }
                keys[row] = key;
            }
            from[row] = static_cast<std::int8_t>(f);
            if (f >= 0)
                keys[row] = was_keys[f];
            taken |= 1u << row;
        }
    }
    size_t n = end_;
    for (int row = 0; row < screen_rows;) {
        at[row] = n;
        if (from[row] < 0) {
            n += encode_row(base + n, row_of(cells, row));
            ++row;
            continue;
        }
        int first = from[row], last = first;
        for (++row; row < screen_rows && from[row] == last + 1; ++row, ++last)
            at[row] = n + was_at[last + 1] - was_at[first];
        size_t size = was_at[last + 1] - was_at[first];
        std::memcpy(base + n, base + was_at[first], size);
        n += size;
    }
    at[screen_rows] = n;
    // The cells of the rows taken, a row at a time: a copy of a known size
    // is a few moves, where one of a run is a string instruction slow to start.
    for (; taken != 0; taken &= taken - 1) {
        int row = std::countr_zero(taken);
        std::memcpy(cells_.data() + row * screen_cols, row_of(cells, row), row_bytes);
    }
    end_ = n;
    now_ = 1 - now_;
    known_ = true;
}

void screen_text_cache::append(std::string &out, const texel *cells, std::uint32_t changed) {
    add_screen(cells, changed);
    out.append(buf_.get() + at_[now_][0], at_[now_][screen_rows] - at_[now_][0]);
    take_out(size());
}

} // namespace pc
