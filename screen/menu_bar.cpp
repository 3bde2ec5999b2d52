// The menu bar: a one-row menu whose items open pull-down menus. A choice
// in a pull-down gives the code bar item x 1000 + item; most codes are
// carried out at once by the toolkit's host with the menus open, the rest
// close the menus and go back to the caller.
#include "menus.h"
#include "screen_state.h"

#include "command_codes.h"
#include "toolkit_host.h"

#include <algorithm>

namespace orv {

namespace {

// Codes that close the menus and are returned rather than carried out.
bool closes_menus(int code) {
    return code == CMD_LOAD || code == CMD_OS_SHELL || code == CMD_RESET || code == CMD_GO ||
           code == CMD_TAB_SPACING;
}

// Carries out a code with the menus open.
void carry_out(int code) {
    const toolkit_host &h = installed_toolkit_host();
    if (h.process_key)
        h.process_key(code);
}

struct menu_bar {
    menudesc bar;
    const std::vector<pullitems> &lists;
    bool open = false; // pull-downs are open
};

pullitems list_of(const menu_bar &mb, int b) {
    return b >= 1 && b <= static_cast<int>(mb.lists.size()) ? mb.lists[static_cast<size_t>(b - 1)]
                                                            : pullitems{};
}

// Moves the bar's highlight d items, wrapping, and makes it the choice.
void step_bar(menudesc &bar, int d) {
    int me = lenstrlst(bar.txt);
    if (me < 1)
        return;
    dispbar(bar.ans - bar.scrofs, bar.w->wndatr, bar);
    bar.ans = ((bar.ans - 1 + d) % me + me) % me + 1;
    if (bar.ans <= bar.scrofs || bar.ans > bar.scrofs + bar.area) {
        bar.scrofs = std::max(bar.ans - bar.area, 0);
        displist(bar);
    }
    int i = bar.ans - bar.scrofs;
    dispbar(i, bar.w->fldatr, bar);
    bar.xans = menu_column(bar, i);
    bar.yans = menu_row(bar, i);
    bar.initchoice = bar.ans;
}

// Opens item b's pull-down under it, its frame over the bar's bottom row.
bool open_pulldown(menu_bar &mb, int b, menudesc &pd) {
    const menudesc &bar = mb.bar;
    if (!popupmenu(bar.w->xul + bar.xans, bar.w->yul + bar.yans + 2, 1, -20, -1, list_of(mb, b).items, "", pd,
                   &scr_state.invcolors))
        return false;
    pd.menukind = pulldown;
    return true;
}

// Selections on an open pull-down until one leaves it; a choice that the
// host carries out keeps it open. Returns a closing code, or 0 with rc
// telling how the pull-down was left.
int run_pulldown(menu_bar &mb, int b, menudesc &pd, rtncode &rc) {
    const char *hot = list_of(mb, b).hot;
    for (;;) {
        rc = movearound(pd, hot);
        if (rc == goup || rc == godn)
            continue;
        if (rc != doit)
            return 0;
        displist(mb.bar);
        dispbar(mb.bar.ans - mb.bar.scrofs, mb.bar.w->fldatr, mb.bar);
        int code = menu_command(b, pd.ans);
        if (closes_menus(code))
            return code;
        carry_out(code);
    }
}

// From a bar selection that opens pull-downs: Left and Right go on to the
// neighbour's pull-down, Esc closes them. Returns a closing code, or 0 to
// go back to the bar.
int pulldowns(menu_bar &mb, rtncode rc) {
    for (;;) {
        int b = mb.bar.ans;
        if (!list_of(mb, b).items) {
            if (rc == doit)
                carry_out(menu_command(b, 0));
            return 0;
        }
        menudesc pd;
        if (!open_pulldown(mb, b, pd)) {
            mb.open = false;
            return 0;
        }
        mb.open = true;
        int code = run_pulldown(mb, b, pd, rc);
        if (code)
            return code;
        rmvwindow(pd.w);
        if (rc == abortit) {
            mb.open = false;
            return 0;
        }
        step_bar(mb.bar, rc == goleft ? -1 : 1);
    }
}

} // namespace

// The bar stays until Esc on it or a code that closes the menus.
int pulldwn(int x, int y, int nc, int hze, strlist msl, const char *hot, const colorpak *cp,
            const char *title, const std::vector<pullitems> &lists) {
    menu_bar mb{menudesc{}, lists};
    if (!popupmenu(x, y, nc, 1, hze, msl, title, mb.bar, cp))
        return 0;
    mb.bar.menukind = pulldown;
    for (;;) {
        rtncode rc = movearound(mb.bar, hot);
        if (rc == abortit) {
            rmvwindow(mb.bar.w);
            return 0;
        }
        if (rc != doit && rc != godn && !mb.open)
            continue;
        if (int code = pulldowns(mb, rc)) {
            rmvwindow(mb.bar.w);
            return code;
        }
    }
}

} // namespace orv
