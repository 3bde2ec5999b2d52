// One selection on an open menu: the highlight bar moved by the cursor
// keys, scrolling over lists longer than the window, and hot letters.
#include "menus.h"
#include "screen_state.h"

#include "keycodes.h"
#include "scrnio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

// The selection in progress: the highlighted visible position i and the
// menu's shape.
struct selection {
    menudesc &sm;
    int i;
    int me;
    bool onerow, onecol, pd;
};

int item(const selection &s) { return s.sm.scrofs + s.i; }

// Whenever the highlight would pass the last element it goes to the last.
void keep_on_list(selection &s) {
    if (item(s) <= s.me)
        return;
    if (s.sm.scrofs >= s.me)
        s.sm.scrofs = std::max(s.me - s.sm.area, 0);
    s.i = std::max(s.me - s.sm.scrofs, 1);
}

// Up: a one-column menu wraps from the first item to the last; otherwise
// past the top of the visible area it scrolls by one item.
void move_up(selection &s) {
    if (s.onecol)
        s.i = s.i == 1 ? s.me : s.i - 1;
    else if (s.i > 1)
        --s.i;
    else if (s.sm.scrofs > 0)
        --s.sm.scrofs;
}

// Down: a one-column menu wraps from the last item to the first;
// otherwise past the bottom of the visible area it scrolls by one item.
void move_down(selection &s) {
    if (s.onecol)
        s.i = s.i == s.me ? 1 : s.i + 1;
    else if (item(s) >= s.me)
        return;
    else if (s.i < s.sm.area)
        ++s.i;
    else
        ++s.sm.scrofs;
}

// Left by one column: a one-row menu wraps to its last item; otherwise
// past the left edge it scrolls back one column and keeps the row.
void move_left(selection &s) {
    if (s.onerow)
        s.i = s.i == 1 ? s.me : s.i - 1;
    else if (s.i - s.sm.nrows >= 1)
        s.i -= s.sm.nrows;
    else
        s.sm.scrofs = std::max(s.sm.scrofs - s.sm.nrows, 0);
}

// Right by one column: a one-row menu wraps to its first item; otherwise
// past the right edge it scrolls on one column when items lie beyond.
void move_right(selection &s) {
    if (s.onerow)
        s.i = s.i == s.me ? 1 : s.i + 1;
    else if (s.i + s.sm.nrows <= s.sm.area)
        s.i += s.sm.nrows;
    else if (s.sm.scrofs + s.sm.area < s.me)
        s.sm.scrofs += s.sm.nrows;
    keep_on_list(s);
}

void move_end(selection &s) {
    if (s.me > s.sm.scrofs + s.sm.area)
        s.sm.scrofs = s.me - s.sm.area;
    s.i = std::max(s.me - s.sm.scrofs, 1);
}

// To the first visible item, or from there one page back.
void page_up(selection &s) {
    if (s.i == 1)
        s.sm.scrofs = std::max(s.sm.scrofs - s.sm.area, 0);
    else
        s.i = 1;
}

// To the last visible position, or from there one page on.
void page_down(selection &s) {
    if (item(s) == s.me)
        return;
    if (s.i == s.sm.area) {
        s.sm.scrofs += s.sm.area;
        if (s.sm.scrofs > s.me)
            s.sm.scrofs = std::max(s.me - s.sm.area, 0);
        s.i = 1;
    } else {
        s.i = s.sm.area;
    }
    keep_on_list(s);
}

// A hot letter pushes Enter and then the cursor keys that carry the
// highlight to its item, to be read back first. Down and Up move by one
// item in every shape but a one-row menu, where Right and Left do. A
// letter past the list's end, or a way longer than the push-back stack
// holds, is refused with a beep rather than choosing another item.
void hot_letter(selection &s, int key, const char *hot) {
    if (!hot || key <= 0 || key >= 256)
        return;
    const char *at = std::strchr(hot, std::toupper(key));
    if (!at)
        return;
    int p = static_cast<int>(at - hot) + 1;
    int d = p - item(s);
    if (p > s.me || scr_state.buffer_cursor + std::abs(d) + 1 > key_buffer_slots - 1) {
        beep();
        return;
    }
    ungetkey(pc::key_enter);
    int step = s.onerow ? (d > 0 ? pc::key_right : pc::key_left) : (d > 0 ? pc::key_down : pc::key_up);
    for (int k = 0; k < std::abs(d); ++k)
        ungetkey(step);
}

// Left or Right: a pull-down-kind row moves and ends the selection; a
// one-column menu only beeps.
bool side_key(selection &s, bool left, rtncode &rc) {
    if (s.pd) {
        if (s.onerow)
            left ? move_left(s) : move_right(s);
        rc = left ? goleft : goright;
        return true;
    }
    if (s.onecol)
        beep();
    else
        left ? move_left(s) : move_right(s);
    return false;
}

// Up or Down: a pull-down-kind column moves and ends the selection; in a
// one-row menu Up beeps and Down does nothing.
bool vertical_key(selection &s, bool up, rtncode &rc) {
    if (s.pd) {
        if (s.onecol)
            up ? move_up(s) : move_down(s);
        rc = up ? goup : godn;
        return true;
    }
    if (s.onerow) {
        if (up)
            beep();
    } else {
        up ? move_up(s) : move_down(s);
    }
    return false;
}

// Acts on one key; true when the selection ends with rc.
bool act(selection &s, int key, const char *hot, rtncode &rc) {
    if (key == ' ')
        key = s.onerow ? pc::key_right : pc::key_down;
    bool paged = s.sm.area != s.me;
    switch (key) {
    case pc::key_enter: rc = doit; return true;
    case pc::key_esc: rc = abortit; return true;
    case pc::key_home: s.i = 1; s.sm.scrofs = 0; return false;
    case pc::key_end: move_end(s); return false;
    case pc::key_pgup: if (paged) page_up(s); return false;
    case pc::key_pgdn: if (paged) page_down(s); return false;
    case pc::key_left:
    case pc::key_backspace: return side_key(s, true, rc);
    case pc::key_right: return side_key(s, false, rc);
    case pc::key_up: return vertical_key(s, true, rc);
    case pc::key_down: return vertical_key(s, false, rc);
    default: hot_letter(s, key, hot); return false;
    }
}

} // namespace

// Starts on initchoice, on the page that holds it; ends with the chosen
// item highlighted (unless abandoned) and remembered for the next time.
rtncode movearound(menudesc &sm, const char *hot) {
    if (!sm.w || sm.area < 1) {
        sm.rcode = abortit;
        return abortit;
    }
    int me = lenstrlst(sm.txt);
    selection s{sm, 1, me, sm.nrows == 1 && me == sm.ncols, sm.ncols == 1 && me == sm.nrows, false};
    s.pd = sm.menukind == pulldown && (s.onerow || s.onecol);
    int first = std::max(sm.initchoice, 1);
    s.i = (first - 1) % sm.area + 1;
    sm.scrofs = (first - 1) / sm.area * sm.area;
    sm.ans = first;
    displist(sm);
    rtncode rc = doit;
    for (bool done = false; !done;) {
        dispbar(s.i, sm.w->fldatr, sm);
        int key;
        getkey(key);
        dispbar(s.i, sm.w->wndatr, sm);
        int was = sm.scrofs;
        done = act(s, key, hot, rc);
        if (sm.scrofs != was)
            displist(sm);
    }
    sm.rcode = rc;
    if (rc != abortit) {
        sm.ans = item(s);
        dispbar(s.i, sm.w->fldatr, sm);
        sm.xans = menu_column(sm, s.i);
        sm.yans = menu_row(sm, s.i);
        sm.initchoice = sm.ans;
    }
    return rc;
}

} // namespace orv
