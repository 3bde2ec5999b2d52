// Video, cursor, viewport and string writers. Cells are written straight
// into the screen memory through scr_state.scrptr, each write marking its
// row as changed; the BIOS services of the platform layer serve the mode,
// the cursor and scrolling.
#include "scrnio.h"

#include "popup.h"
#include "screen_state.h"
#include "video.h"

#include <algorithm>
#include <cstring>

namespace orv {

const std::uint16_t page_addr[4] = {0xB800, 0xC800, 0xD800, 0xE800};

screen_state scr_state;

namespace {

// Memory behind the segments that no adapter shows.
texel *spare_page(int n) {
    return &scr_state.spare_pages[n - 1][0][0];
}

// The cell at (x, y) in the screen memory in use, or null off the screen.
texel *cell(int x, int y) {
    if (x < 0 || x >= pc::screen_cols || y < 0 || y >= pc::screen_rows)
        return nullptr;
    return scr_state.scrptr + y * pc::screen_cols + x;
}

// The same for a write: its row is marked as changed.
texel *cell_to_write(int x, int y) {
    texel *c = cell(x, y);
    if (c)
        pc::mark_rows(pc::row_bit(y));
    return c;
}

} // namespace

// Pages 0..3 by table; otherwise the mode decides: 7 is the monochrome
// adapter at B000, any other the active colour page.
std::uint16_t setscrptr(int n) {
    int page = n;
    if (n < 0 || n > 3) {
        if (pc::video_mode() == 7) {
            scr_state.scrptr = pc::unmarked_vram();
            scr_state.wvpage = 0xB000;
            return scr_state.wvpage;
        }
        page = pc::active_page();
    }
    scr_state.scrptr = page == 0 ? pc::unmarked_vram() : spare_page(page);
    scr_state.wvpage = page_addr[page];
    return scr_state.wvpage;
}

void setscrmode(int mode) { pc::set_video_mode(std::clamp(mode, 0, 15)); }

// bottom at most 13, top at least 0; (0, 0) hides the cursor.
void setcursor(int top, int bottom) {
    bottom = std::min(bottom, 13);
    top = std::max(top, 0);
    if (top == 0 && bottom == 0)
        pc::set_cursor_shape(0x20, 0);
    else
        pc::set_cursor_shape(top, bottom);
}

std::uint8_t wherexabs() { return static_cast<std::uint8_t>(pc::cursor_x()); }
std::uint8_t whereyabs() { return static_cast<std::uint8_t>(pc::cursor_y()); }
void gotoxyabs(int x, int y) { pc::set_cursor_pos(x, y); }

// Up for n > 0, down for n < 0, blank for n = 0.
void scrollabs(int n, int x, int y, int x1, int y1, int a) { pc::scroll_window(n, x, y, x1, y1, a); }

void putchatrabs(int x, int y, int ch, int a) {
    if (texel *c = cell_to_write(x, y))
        *c = texel{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(a)};
}

// Exactly n cells: the string, then blanks.
void putstratrabs(int x, int y, const char *s, int a, int n) {
    size_t len = s ? std::strlen(s) : 0;
    for (int i = 0; i < n; ++i)
        putchatrabs(x + i, y, i < static_cast<int>(len) ? static_cast<unsigned char>(s[i]) : ' ', a);
}

void getchatrabs(int x, int y, std::uint8_t &ch, std::uint8_t &a) {
    texel t = cell(x, y) ? *cell(x, y) : texel{' ', 0x07};
    ch = t.ch;
    a = t.attr;
}

// Characters up to the first blank or the row's end; the first cell's
// attribute.
void getstratrabs(int x, int y, std::string &buf, std::uint8_t &a) {
    buf.clear();
    std::uint8_t ch;
    getchatrabs(x, y, ch, a);
    for (int i = x; i < pc::screen_cols && cell(i, y) && cell(i, y)->ch != ' '; ++i)
        buf += static_cast<char>(cell(i, y)->ch);
}

void ui_window(int x, int y, int x1, int y1) {
    scr_state.wxul = static_cast<std::int8_t>(x);
    scr_state.wyul = static_cast<std::int8_t>(y);
    scr_state.wxlr = static_cast<std::int8_t>(x1);
    scr_state.wylr = static_cast<std::int8_t>(y1);
}

std::uint8_t ui_textcolor(int a) {
    if (a != 0)
        scr_state.wattr = static_cast<std::uint8_t>(a);
    return scr_state.wattr;
}

void ui_gotoxy(int x, int y) { gotoxyabs(scr_state.wxul + x, scr_state.wyul + y); }

// Relative column, 0 when the cursor is outside the viewport's columns.
int ui_wherex() {
    int x = wherexabs();
    return (x >= scr_state.wxul && x <= scr_state.wxlr) ? x - scr_state.wxul : 0;
}

int ui_wherey() {
    int y = whereyabs();
    return (y >= scr_state.wyul && y <= scr_state.wylr) ? y - scr_state.wyul : 0;
}

void scroll(int n) {
    scrollabs(n, scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr, scr_state.wattr);
}

void putchatr(int x, int y, int ch, int a) { putchatrabs(x + scr_state.wxul, y + scr_state.wyul, ch, a); }

void putstratr(int x, int y, const char *s, int a, int n) {
    putstratrabs(x + scr_state.wxul, y + scr_state.wyul, s, a, n);
}

void getstratr(int x, int y, std::string &buf, std::uint8_t &a) {
    getstratrabs(x + scr_state.wxul, y + scr_state.wyul, buf, a);
}

// The inside of the frame, blanked in the window's text attribute.
void clear_window(const winstruct *w) {
    if (!w)
        return;
    scrollabs(0, w->xul + 1, w->yul + 1, w->xul + w->xw - 2, w->yul + w->yh - 2, w->wndatr);
}

// Stores ch and, unless a is 0, the attribute.
static void put_keeping(int x, int y, int ch, int a) {
    if (texel *c = cell_to_write(x, y)) {
        c->ch = static_cast<std::uint8_t>(ch);
        if (a != 0)
            c->attr = static_cast<std::uint8_t>(a);
    }
}

// Centres when x or y is negative, cuts at the viewport's right edge, and
// writes an empty string as code-0 cells, one character repeated, or the
// string itself.
void prthz(int x, int y, const char *s, int a, int n) {
    int len = s ? static_cast<int>(std::strlen(s)) : 0;
    if (x < 0) {
        if (len > 0)
            n = std::min(len, scr_state.wxlr - scr_state.wxul + 1);
        x = std::max((scr_state.wxlr - scr_state.wxul - n) / 2, 0);
    }
    if (y < 0)
        y = (scr_state.wylr - scr_state.wyul) / 2;
    x += scr_state.wxul;
    y += scr_state.wyul;
    if (x + n - 1 > scr_state.wxlr)
        n = scr_state.wxlr - x + 1;
    int count = len > 1 ? std::min(len, n) : n;
    for (int i = 0; i < count; ++i)
        put_keeping(x + i, y, len == 0 ? 0 : static_cast<unsigned char>(s[len == 1 ? 0 : i]), a);
    gotoxyabs(x + std::max(count, 0), y);
}

// Downwards: an empty string sets only attributes (a = 0 included), one
// character repeats, a longer string is written until it ends; the count
// stops above the viewport's lower edge.
void prtvt(int x, int y, const char *s, int a, int n) {
    int len = s ? static_cast<int>(std::strlen(s)) : 0;
    x += scr_state.wxul;
    y += scr_state.wyul;
    n = std::min(n, scr_state.wylr - y + 1);
    int count = len > 1 ? std::min(len, n) : n;
    for (int i = 0; i < count; ++i) {
        if (len == 0) {
            if (texel *c = cell_to_write(x, y + i))
                c->attr = static_cast<std::uint8_t>(a);
        } else {
            put_keeping(x, y + i, static_cast<unsigned char>(s[len == 1 ? 0 : i]), a);
        }
    }
    gotoxyabs(x, y + std::max(count, 0));
}

// Frees the windows and puts everything back as at program start.
void screen_state::reset() {
    resetwindows();
    scrnio_reset();
    scrptr = pc::unmarked_vram();
    wvpage = 0xB800;
    buffer_string.clear();
    wgets_result[0] = '\0';
}

void scrnio_reset() {
    ui_window(0, 0, 79, 24);
    scr_state.wattr = 0x0F;
    std::fill(std::begin(scr_state.buffer_key), std::end(scr_state.buffer_key), 0);
    scr_state.buffer_cursor = 0;
}

} // namespace orv
