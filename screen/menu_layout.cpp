// Menu layout, drawing and removal.
#include "menus.h"
#include "screen_state.h"

#include "console.h"
#include "scrnio.h"
#include "tty.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orv {

namespace {

// One row holding every element.
bool one_row(const menudesc &sm, int ncols) { return sm.nrows == 1 && lenstrlst(sm.txt) == ncols; }

// Sum of the lengths of count items from item first on.
int sum_lengths(strlist l, int first, int count) {
    int sum = 0;
    strlist n = getstrptr(first, l);
    for (int k = 0; k < count && n; ++k, n = n->dn.next)
        sum += n->dn.elem.len;
    return sum;
}

// Characters of one row of items with t columns.
int row_chars(const menudesc &sm, int t) {
    return one_row(sm, t) ? sum_lengths(sm.txt, 1, t) : t * maxstrelem(sm.txt);
}

// The gap between t columns holding maxchar characters, at least 1.
int gap_for(const menudesc &sm, int t, int maxchar) {
    if (t == 1)
        return 1;
    int gap = sm.hzextent <= 0 ? -sm.hzextent : (sm.hzextent - maxchar) / (t - 1);
    return std::max(gap, 1);
}

// The window width for the final layout.
int menu_width(const menudesc &sm, const char *title) {
    int ml = maxstrelem(sm.txt);
    int width;
    if (sm.hzextent > 0)
        width = sm.hzextent + 2;
    else if (one_row(sm, sm.ncols))
        width = (sm.ncols - 1) * sm.spacing + sm.maxchar + 2;
    else
        width = (sm.spacing + ml) * sm.ncols - sm.spacing + 2;
    int tl = title ? static_cast<int>(std::strlen(title)) : 0;
    return tl + 2 >= width ? tl + 2 : width;
}

// Rows and columns wanted: above 0 exactly that many, else at most that
// many. An empty list still gets one row, so nothing divides by zero.
void rows_and_columns(int nc, int nr, menudesc &sm) {
    int me = lenstrlst(sm.txt);
    sm.nrows = nr;
    sm.ncols = nc;
    if (nr <= 0) {
        sm.nrows = -nr;
        if (me < -nr) {
            sm.ncols = 1;
            sm.nrows = me;
        }
    }
    if (sm.nrows > 22)
        sm.nrows = 23;
    if (sm.ncols <= 0) {
        int rows = std::max(sm.nrows, 1);
        sm.ncols = std::min(-sm.ncols, (me + rows - 1) / rows);
    }
}

} // namespace

// Columns are dropped until the items fit the width available: hzextent,
// or the 78 inner columns of the screen when hzextent gives a gap.
int sizemenu(int nc, int nr, int hze, strlist sl, const char *title, menudesc &sm) {
    int ml = maxstrelem(sl);
    if (ml > 78) {
        pc::tty_write(menu_too_wide);
        pc::pc_exit(1);
    }
    sm.txt = sl;
    sm.hzextent = hze;
    if (hze > 0 && hze < ml) {
        sm.hzextent = ml;
        nc = 1;
    }
    rows_and_columns(nc, nr, sm);
    int avail = sm.hzextent < 0 ? 78 : sm.hzextent;
    int t = sm.ncols;
    for (; t > 1; --t) {
        int mc = row_chars(sm, t);
        if (avail >= gap_for(sm, t, mc) * (t - 1) + mc)
            break;
    }
    sm.ncols = std::max(t, 1);
    sm.nrows = std::max(sm.nrows, 1);
    sm.maxchar = row_chars(sm, sm.ncols);
    sm.spacing = gap_for(sm, sm.ncols, sm.maxchar);
    sm.area = sm.nrows * sm.ncols;
    return menu_width(sm, title);
}

// The window is nrows + 2 high; a window that cannot be opened refuses
// the menu.
int popupmenu(int x, int y, int nc, int nr, int hze, strlist sl, const char *title, menudesc &sm,
              const colorpak *cp) {
    int width = sizemenu(nc, nr, hze, sl, title, sm);
    sm.w = nullptr;
    if (!popupwindow(x, y, width, sm.nrows + 2, title, overlap, cp, sm.w)) {
        sm.w = nullptr;
        return 0;
    }
    sm.menukind = simple;
    sm.scrofs = 0;
    sm.initchoice = 1;
    displist(sm);
    return 1;
}

void rmvmenu(menudesc &sm) {
    rmvwindow(sm.w);
    sm.w = nullptr;
    freestrlst(sm.txt);
}

// Columns run top to bottom; a one-row menu places each item after the
// one before it and the gap.
int menu_column(const menudesc &sm, int i) {
    int col = (i - 1) / sm.nrows;
    if (one_row(sm, sm.ncols))
        return sum_lengths(sm.txt, sm.scrofs + 1, col) + col * sm.spacing;
    return (maxstrelem(sm.txt) + sm.spacing) * col;
}

int menu_row(const menudesc &sm, int i) { return (i - 1) % sm.nrows; }

// A window of 3 rows or less blanks only its item row, so its bottom
// frame row stays.
void displist(menudesc &sm) {
    if (!sm.w)
        return;
    selectwindow(sm.w);
    ui_gotoxy(0, 0);
    if (sm.w->yh <= 3)
        prthz(0, 0, "", sm.w->wndatr, 80);
    else
        scroll(0);
    strlist n = getstrptr(sm.scrofs + 1, sm.txt);
    if (sm.scrofs >= lenstrlst(sm.txt))
        n = nullptr;
    for (int i = 1; i <= sm.area && n; ++i, n = n->dn.next)
        prthz(menu_column(sm, i), menu_row(sm, i), n->dn.elem.data.c_str(), sm.w->wndatr, n->dn.elem.len);
}

// The bar of a column menu is as wide as its widest item; it never runs
// past the viewport's right edge.
void dispbar(int i, int a, menudesc &sm) {
    int item = sm.scrofs + i;
    if (!sm.w || i < 1 || i > sm.area || item > lenstrlst(sm.txt))
        return;
    if (scr_state.active_window != sm.w)
        selectwindow(sm.w);
    const strelem &e = getstrptr(item, sm.txt)->dn.elem;
    int x = menu_column(sm, i), y = menu_row(sm, i);
    int n = one_row(sm, sm.ncols) ? e.len : maxstrelem(sm.txt);
    n = std::min(n, scr_state.wxlr - (scr_state.wxul + x) + 1);
    if (n > 0)
        putstratr(x, y, e.data.c_str(), a, n);
}

int firstchar(int letter, menudesc &sm) {
    int up = std::toupper(letter & 0xFF);
    strlist n = getstrptr(sm.scrofs + 1, sm.txt);
    if (sm.scrofs >= lenstrlst(sm.txt))
        return 0;
    for (int i = 1; i <= sm.area && n; ++i, n = n->dn.next)
        if (!n->dn.elem.data.empty() && std::toupper(static_cast<unsigned char>(n->dn.elem.data[0])) == up)
            return i;
    return 0;
}

} // namespace orv
