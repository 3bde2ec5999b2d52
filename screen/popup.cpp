// Pop-up window stack.
#include "popup.h"
#include "screen_state.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace orv {

namespace {

// Frame characters: top-left, horizontal, top-right, vertical,
// bottom-left, bottom-right.
constexpr unsigned char boxcar[2][6] = {{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
                                        {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}};

// Takes the pack's frame type and attributes.
void take_pack(winstruct &w, const colorpak &cp) {
    w.boxtype = cp.boxtype;
    w.brdatr = cp.brdatr;
    w.wndatr = cp.wndatr;
    w.titatr = cp.titatr;
    w.fldatr = cp.fldatr;
    w.prmptatr = cp.prmptatr;
}

// x = -1 centres, -2 takes the cursor's position; other negatives give 0.
int place(int v, int size, int screen, int cursor) {
    if (v == -1)
        v = (screen - size) / 2;
    else if (v == -2)
        v = cursor;
    return std::max(v, 0);
}

} // namespace

// The base window covers the whole screen and saves nothing; on a
// monochrome adapter four packs take monochrome values.
int initwindows() {
    resetwindows();
    std::uint16_t seg = setscrptr(-1);
    wptr b = new (std::nothrow) winstruct;
    if (!b)
        return 0;
    b->xul = b->yul = -1;
    b->xw = 82;
    b->yh = 27;
    b->xsave = wherexabs();
    b->ysave = whereyabs();
    b->name = "Base Window";
    b->wtype = psuedo;
    std::uint8_t ch, a;
    getchatrabs(wherexabs(), whereyabs(), ch, a);
    b->wndatr = a;
    scr_state.base_window = scr_state.stktop = scr_state.active_window = b;
    if (seg == 0xB000) {
        scr_state.defcolors = scr_state.monocolors;
        scr_state.errcolors = scr_state.wrncolors = scr_state.msgcolors = scr_state.invcolors;
    }
    return 1;
}

// Pushes a new window, sizes and places it, saves what it covers, draws
// its frame and title, and makes it active.
int popupwindow(int x, int y, int wd, int ht, const char *title, windowtype wtype, const colorpak *cp,
                wptr &w) {
    if (!cp)
        return 0;
    wptr n = new (std::nothrow) winstruct;
    if (!n)
        return 0;
    wd = std::clamp(wd, 3, 80);
    ht = std::clamp(ht, 3, 25);
    if (wtype != psuedo) {
        try {
            n->picptr.assign(static_cast<size_t>(wd * ht), texel{' ', cp->wndatr});
        } catch (const std::bad_alloc &) {
            delete n;
            return 0;
        }
    }
    x = place(x, wd, 80, wherexabs());
    y = place(y, ht, 25, whereyabs());
    if (x + wd - 1 > 79)
        x = 80 - wd;
    if (y + ht - 1 > 24)
        y = 25 - ht;
    n->xw = static_cast<std::uint8_t>(wd);
    n->yh = static_cast<std::uint8_t>(ht);
    n->xul = static_cast<std::int8_t>(x);
    n->yul = static_cast<std::int8_t>(y);
    n->wtype = wtype;
    take_pack(*n, *cp);
    n->name = std::string(title ? title : "").substr(0, window_name_max);
    n->prev = scr_state.active_window;
    n->under = scr_state.stktop;
    if (scr_state.stktop)
        scr_state.stktop->over = n;
    scr_state.stktop = n;
    selectwindow(n);
    if (wtype == psuedo)
        scroll(0);
    else
        swapvram(n, n->picptr);
    box(n->xul, n->yul, wd, ht, n->boxtype, n->brdatr);
    centerstr(n->xul, n->yul, n->xul + wd - 1, n->name.c_str(), n->titatr);
    ui_gotoxy(0, 0);
    w = n;
    return 1;
}

// Saves the cursor of the window active so far, then takes w's inside as
// the viewport (a window 3 rows high keeps its bottom frame row in it).
// The same as ui_wherex, ui_wherey, ui_window, ui_textcolor and ui_gotoxy
// in turn, on one reading of the cursor: it runs around every piece of
// output.
int selectwindow(wptr w) {
    if (!w)
        return 0;
    if (wptr was = scr_state.active_window) {
        int x = pc::cursor_x(), y = pc::cursor_y();
        was->xsave = static_cast<std::uint8_t>(x >= scr_state.wxul && x <= scr_state.wxlr ? x - scr_state.wxul : 0);
        was->ysave = static_cast<std::uint8_t>(y >= scr_state.wyul && y <= scr_state.wylr ? y - scr_state.wyul : 0);
    }
    int bottom = w->yh == 3 ? w->yul + w->yh - 1 : w->yul + w->yh - 2;
    scr_state.wxul = static_cast<std::int8_t>(w->xul + 1);
    scr_state.wyul = static_cast<std::int8_t>(w->yul + 1);
    scr_state.wxlr = static_cast<std::int8_t>(w->xul + w->xw - 2);
    scr_state.wylr = static_cast<std::int8_t>(bottom);
    if (w->wndatr != 0)
        scr_state.wattr = static_cast<std::uint8_t>(w->wndatr);
    pc::set_cursor_pos(scr_state.wxul + w->xsave, scr_state.wyul + w->ysave);
    scr_state.active_window = w;
    return 1;
}

// Removes the windows from the top down to w, each putting back what it
// covered, and reactivates the window that was active when w opened (or
// the new top when that one went too). The base window stays: removing it
// removes everything above it.
int rmvwindow(wptr &w) {
    if (!w)
        return 0;
    wptr target = w;
    wptr p = target->prev;
    bool p_removed = false, active_removed = false;
    if (target == scr_state.base_window) {
        target = scr_state.base_window->over;
        p = scr_state.base_window;
    }
    wptr stop = target ? target->under : scr_state.stktop; // the window that stays on top
    while (target && scr_state.stktop && scr_state.stktop != stop) {
        wptr t = scr_state.stktop;
        swapvram(t, t->picptr);
        scr_state.stktop = t->under;
        p_removed = p_removed || t == p;
        active_removed = active_removed || t == scr_state.active_window;
        delete t;
    }
    if (scr_state.stktop)
        scr_state.stktop->over = nullptr;
    if (active_removed)
        scr_state.active_window = nullptr; // its record is gone: nothing to save into
    selectwindow(p_removed || !p ? scr_state.stktop : p);
    return 1;
}

// Draws the sides, then the corners.
void box(int x, int y, int wd, int ht, int type, int a) {
    if (type == 0)
        return;
    const unsigned char *c = boxcar[type == 2 ? 1 : 0];
    for (int i = 0; i < wd; ++i) {
        putchatrabs(x + i, y, c[1], a);
        putchatrabs(x + i, y + ht - 1, c[1], a);
    }
    for (int j = 0; j < ht; ++j) {
        putchatrabs(x, y + j, c[3], a);
        putchatrabs(x + wd - 1, y + j, c[3], a);
    }
    putchatrabs(x, y, c[0], a);
    putchatrabs(x + wd - 1, y, c[2], a);
    putchatrabs(x, y + ht - 1, c[4], a);
    putchatrabs(x + wd - 1, y + ht - 1, c[5], a);
}

// Centred between xl and xr, never left of xl, at most the room there.
void centerstr(int xl, int y, int xr, const char *s, int a) {
    if (!s || !*s)
        return;
    int len = static_cast<int>(std::strlen(s));
    int first = std::max(xl + ((xr - xl) - len + 1) / 2, xl);
    int count = std::min(len, xr - xl + 1);
    for (int i = 0; i < count; ++i)
        putchatrabs(first + i, y, static_cast<unsigned char>(s[i]), a);
}

// Exchanges the window's screen rectangle with buf, row by row.
void swapvram(wptr w, std::vector<texel> &buf) {
    if (!w || w->wtype == psuedo)
        return;
    // Row by row: the cells on the screen trade places with the buffer's;
    // a cell off it reads as a blank and takes nothing.
    const texel blank{' ', 0x07};
    size_t k = 0;
    for (int r = w->yul; r < w->yul + w->yh && k < buf.size(); ++r) {
        const int n = static_cast<int>(std::min<size_t>(w->xw, buf.size() - k)); // cells of this row in the buffer
        texel *b = buf.data() + k;
        k += static_cast<size_t>(n);
        int from = 0, to = 0; // the part on the screen, as offsets into the row's n cells
        if (r >= 0 && r < pc::screen_rows) {
            from = std::clamp(-w->xul, 0, n);
            to = std::clamp(pc::screen_cols - w->xul, from, n);
        }
        std::fill(b, b + from, blank);
        std::fill(b + to, b + n, blank);
        if (from < to) {
            std::swap_ranges(b + from, b + to, scr_state.scrptr + r * pc::screen_cols + w->xul + from);
            pc::mark_rows(pc::row_bit(r));
        }
    }
}

// Moves the active window if it is the top overlap window and stays on
// the screen: its background goes back, it is drawn at the new place, and
// the background there is saved.
int movewindow(int dx, int dy, wptr &w) {
    if (!w || w != scr_state.active_window || w != scr_state.stktop || w->wtype != overlap)
        return 0;
    int x = w->xul + dx, y = w->yul + dy;
    if (x < 0 || y < 0 || x + w->xw - 1 > 79 || y + w->yh - 1 > 24)
        return 0;
    int cx = ui_wherex(), cy = ui_wherey();
    swapvram(w, w->picptr); // background back; the window's cells in picptr
    w->xul = static_cast<std::int8_t>(x);
    w->yul = static_cast<std::int8_t>(y);
    swapvram(w, w->picptr); // window shown; new background saved
    w->xsave = static_cast<std::uint8_t>(cx);
    w->ysave = static_cast<std::uint8_t>(cy);
    scr_state.active_window = nullptr;
    selectwindow(w);
    return 1;
}

// Row 24 across, padded with blanks.
int makestat(const char *s, int a) {
    if (!scr_state.base_window)
        return 0;
    putstratrabs(0, 24, s, a, 80);
    return 1;
}

int rmvstat() {
    if (!scr_state.base_window)
        return 0;
    putstratrabs(0, 24, "", 0, 80);
    return 1;
}

// Frees the records top down without touching the screen.
void resetwindows() {
    while (scr_state.stktop) {
        wptr t = scr_state.stktop;
        scr_state.stktop = t->under;
        delete t;
    }
    scr_state.base_window = scr_state.active_window = nullptr;
    scr_state.invcolors = first_invcolors;
    scr_state.monocolors = first_monocolors;
    scr_state.errcolors = first_errcolors;
    scr_state.tccolors = first_tccolors;
    scr_state.inputcolors = first_inputcolors;
    scr_state.defcolors = first_defcolors;
    scr_state.wrncolors = first_wrncolors;
    scr_state.msgcolors = first_msgcolors;
    scr_state.watchcolors = first_watchcolors;
}

} // namespace orv
