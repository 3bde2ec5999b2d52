// Pop-up menus laid out as rows and columns over a string list, with a
// highlight bar moved by the cursor keys and hot letters, and the menu
// bar whose items open pull-down menus and give command codes. One header
// for the module: menu_layout.cpp (layout, drawing, removal), menu_keys.cpp
// (one selection) and menu_bar.cpp.
#pragma once

#include "popup.h"
#include "strlst.h"

#include <vector>

namespace orv {

enum returncodes : std::int16_t {
    doit = 0,
    goleft = 1,
    goright = 2,
    abortit = 3,
    endit = 4,
    terminate = 5,
    storeit = 6,
    reviewit = 7,
    donothing = 8,
    goup = 9,
    godn = 10,
    gopgup = 11,
    gopgdn = 12,
    calcit = 13,
    selectit = 14,
};
using rtncode = returncodes;

enum menutype : std::int16_t { simple = 0, pulldown = 1 };

struct menustruct {
    int nrows = 0;      // rows of the layout
    int ncols = 0;      // columns of the layout
    int hzextent = 0;   // above 0 the width to spread over; else minus the gap
    int spacing = 0;    // blanks between columns
    int area = 0;       // items visible at once
    strlist txt = nullptr;
    int maxchar = 0;    // characters of one row of items
    int scrofs = 0;     // items scrolled out before the first visible one
    wptr w = nullptr;
    rtncode rcode = doit;
    int ans = 0;        // the chosen item, from 1
    int xans = 0, yans = 0;
    int initchoice = 1; // highlighted when a selection starts
    menutype menukind = simple;
};
using menudesc = menustruct;

// A bar item's pull-down list and its hot letters (null for none).
struct pullitems {
    strlist items = nullptr;
    const char *hot = nullptr;
};

// The message and status of a menu whose items are too wide to show.
constexpr const char *menu_too_wide = "error! entries are too wide!";

// Lays list sl out into sm (rows, columns, gap, area) and returns the
// window width; an element wider than 78 characters ends the program.
int sizemenu(int nc, int nr, int hze, strlist sl, const char *title, menudesc &sm);

// Lays out sl, opens its window and shows the items; 0 when the window
// cannot be opened.
int popupmenu(int x, int y, int nc, int nr, int hze, strlist sl, const char *title, menudesc &sm,
              const colorpak *cp);

// One selection on an open menu; the way it ended is also left in rcode.
rtncode movearound(menudesc &sm, const char *hot);

// Removes the menu's window and frees its list.
void rmvmenu(menudesc &sm);

// Draws the visible items; redraws visible item i in attribute a.
void displist(menudesc &sm);
void dispbar(int i, int a, menudesc &sm);

// Visible position of the first visible item starting with letter.
int firstchar(int letter, menudesc &sm);

// Viewport column and row of visible item i.
int menu_column(const menudesc &sm, int i);
int menu_row(const menudesc &sm, int i);

// The menu bar: msl's items with hot letters hot, each opening the
// pull-down of lists[k - 1]. Returns the command code that closes the
// menus, or 0 for Esc on the bar.
int pulldwn(int x, int y, int nc, int hze, strlist msl, const char *hot, const colorpak *cp,
            const char *title, const std::vector<pullitems> &lists);

} // namespace orv
