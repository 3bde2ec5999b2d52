// Window output: the teletype writer of the viewport and the formatted
// writers built on it. Formatting is bounded by the format buffer.
#include "window_io.h"
#include "screen_state.h"

#include "scrnio.h"
#include "toolkit_host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace orv {

namespace {

// Formats into a buffer of format_buffer_size bytes, cutting what does not
// fit, so no value can write past it.
[[gnu::format(printf, 2, 0)]] void format_into(char (&buf)[format_buffer_size], const char *fmt,
                                               va_list ap) {
    buf[0] = '\0';
    if (fmt)
        std::vsnprintf(buf, sizeof buf, fmt, ap);
}

// Past the right edge or after a line feed: back to the left edge and one
// line down, scrolling in a blank line of attribute a at the bottom.
void wrap_if_needed(bool line_feed, int a) {
    if (wherexabs() > scr_state.wxlr || line_feed) {
        crabs(scr_state.wxul);
        lfabs(1, scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr, a);
    }
}

// Shows the screen that owns w when another one is shown.
void show_screen_of(wptr w) {
    const toolkit_host &h = installed_toolkit_host();
    if (!h.screen_of || !h.is_shown || !h.switchto)
        return;
    screen_number owner = h.screen_of(w);
    if (owner != no_screen && !h.is_shown(owner))
        h.switchto(owner);
}

// True for the characters that end a run: a line feed and the NUL.
inline bool ends_run(unsigned char ch) { return ch <= '\n' && (ch == '\n' || ch == '\0'); }

// Stores the characters of s up to one that ends a run, at most `shown`
// of them, into the cells from c (with attribute a when With_attr), then
// passes over the rest up to `limit`; returns the characters taken.
template <bool With_attr>
int store_run(texel *c, const char *s, int shown, int limit, std::uint8_t a) {
    int k = 0;
    for (; k < shown; ++k) {
        auto ch = static_cast<unsigned char>(s[k]);
        if (ends_run(ch))
            return k;
        c[k].ch = ch;
        if constexpr (With_attr)
            c[k].attr = a;
    }
    while (k < limit && !ends_run(static_cast<unsigned char>(s[k])))
        ++k;
    return k;
}

} // namespace

int crabs(int x) {
    gotoxyabs(x, whereyabs());
    return x;
}

// On the bottom row the rectangle scrolls and the cursor stays there;
// otherwise it moves down.
int lfabs(int n, int x, int y, int x1, int y1, int a) {
    int row = whereyabs();
    for (int i = 0; i < n; ++i) {
        if (row >= y1) {
            scrollabs(1, x, y, x1, y1, a);
            row = y1;
        } else {
            ++row;
        }
    }
    gotoxyabs(wherexabs(), row);
    return row;
}

void crlf() {
    crabs(scr_state.wxul);
    lfabs(1, scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr, scr_state.wattr);
}

// Characters go to the cursor; a line feed only moves. With an empty s, n
// cells take attribute a and keep their characters. The cursor is followed
// in (cx, cy), bytes as the platform keeps it, and handed to the platform
// at the end; a line ends as crabs and lfabs would end it, the viewport
// scrolling on its bottom row. The characters that fit on the cursor's
// row up to the viewport's right edge are stored as one run.
void wrthz(int x, int y, const char *s, int a, int n) {
    if (s && *s) {
        int cx = (scr_state.wxul + x) & 0xFF, cy = (scr_state.wyul + y) & 0xFF;
        const int right = scr_state.wxlr;
        const auto attr = static_cast<std::uint8_t>(a);
        std::uint32_t rows = 0; // the rows written, marked as changed at the end
        int i = 0;
        while (i < n && s[i]) {
            bool lf = s[i] == '\n';
            if (!lf) {
                // The run ends before a line feed or NUL, after n characters,
                // or where the cursor passes the right edge; a cursor already
                // past it takes one character. Cells past the screen's edge
                // are not stored.
                int limit = std::min(cx <= right ? right - cx + 1 : 1, n - i);
                int shown = cy < pc::screen_rows ? std::clamp(pc::screen_cols - cx, 0, limit) : 0;
                texel *c = shown > 0 ? scr_state.scrptr + cy * pc::screen_cols + cx : nullptr;
                int taken = a != 0 ? store_run<true>(c, s + i, shown, limit, attr)
                                   : store_run<false>(c, s + i, shown, limit, attr);
                if (shown > 0)
                    rows |= 1u << cy;
                cx = (cx + taken) & 0xFF;
                i += taken;
            } else {
                ++i;
            }
            if (cx > right || lf) {
                cx = scr_state.wxul & 0xFF;
                if (cy >= scr_state.wylr) {
                    pc::scroll_window(1, scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr,
                                      scr_state.wattr);
                    cy = scr_state.wylr & 0xFF;
                } else {
                    cy = (cy + 1) & 0xFF;
                }
            }
        }
        pc::mark_rows(rows);
        gotoxyabs(cx, cy);
        return;
    }
    gotoxyabs(scr_state.wxul + x, scr_state.wyul + y);
    for (int i = 0; i < n; ++i) {
        std::uint8_t ch, old_a;
        getchatrabs(wherexabs(), whereyabs(), ch, old_a);
        putchatrabs(wherexabs(), whereyabs(), ch, a);
        gotoxyabs(wherexabs() + 1, whereyabs());
        wrap_if_needed(false, a);
    }
}

void scrintf(const char *fmt, ...) {
    char buf[format_buffer_size];
    va_list ap;
    va_start(ap, fmt);
    format_into(buf, fmt, ap);
    va_end(ap);
    wrthz(ui_wherex(), ui_wherey(), buf, 0, static_cast<int>(std::strlen(buf)));
}

void prthzf(int x, int y, const char *fmt, int a, int n, ...) {
    char buf[format_buffer_size];
    va_list ap;
    va_start(ap, n);
    format_into(buf, fmt, ap);
    va_end(ap);
    prthz(x, y, buf, a, n);
}

// The screen that owns w (the consultation screen for the Output and
// Input windows, the environment screen for the source and watch windows)
// is shown first. The text goes where w's last output ended.
void wprintf(wptr w, const char *fmt, ...) {
    char buf[format_buffer_size];
    va_list ap;
    va_start(ap, fmt);
    format_into(buf, fmt, ap);
    va_end(ap);
    if (!w)
        return;
    show_screen_of(w);
    wptr was = scr_state.active_window;
    selectwindow(w);
    wrthz(ui_wherex(), ui_wherey(), buf, 0, static_cast<int>(std::strlen(buf)));
    selectwindow(was);
}

// Each piece is written as wprintf(w, "%s", piece) would write it: up to
// a NUL, without formatting.
void wputtext(wptr w, std::string_view text) {
    constexpr std::size_t piece = format_buffer_size - 1;
    if (!w)
        return;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const char *s = text.data() + at;
        std::size_t n = std::min(piece, text.size() - at);
        if (const void *nul = std::memchr(s, '\0', n))
            n = static_cast<std::size_t>(static_cast<const char *>(nul) - s);
        show_screen_of(w);
        wptr was = scr_state.active_window;
        selectwindow(w);
        wrthz(ui_wherex(), ui_wherey(), s, 0, static_cast<int>(n));
        selectwindow(was);
    }
}

void wprintf_with_emphasis(const char *s) {
    const toolkit_host &h = installed_toolkit_host();
    wptr out = h.output_window ? h.output_window() : nullptr;
    if (!out)
        return;
    wptr was = scr_state.active_window;
    selectwindow(out);
    wrthz(ui_wherex(), ui_wherey(), s, 0x70, 100);
    selectwindow(was);
}

// A code-0 cell ends the copy line, as a string end would.
void record_buffer_string(int x, int y) {
    scr_state.buffer_string.clear();
    for (int c = std::max(x, 0); c < pc::screen_cols && scr_state.buffer_string.size() < copy_line_size; ++c) {
        std::uint8_t ch, a;
        getchatrabs(c, y, ch, a);
        if (ch == 0)
            break;
        scr_state.buffer_string += static_cast<char>(ch);
    }
}

} // namespace orv
