// Menu layouts: rows, columns, gaps and window sizes of the menus the
// environment and the consultation use, the bar's item places, where the
// pull-downs open, and the end for items too wide for the screen.
#include "menus.h"
#include "screen_state.h"
#include "toolkit_fixture.h"

#include <string>
#include <vector>

using namespace orv;

namespace {

const char *const bar_text = "File/Variables/Settings/Display/Watch";
const char *const pull_texts[] = {
    "Load     /Os shell /Reset    /Go       /Quit     ",
    "Clear    /Hide     /Volunteer/Over ride/Define   /Undefine /Expand   /Show     ",
    "cHain mode /Confidence /Threshold  /Goalselect /taB spacing",
    "Status      /Goalstack   /Rulelist    /Explanations",
    "Add watch/Del watch",
};

// n items of the given width, "A....", "B....", ...
std::string items(int n, int width) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += "/";
        s += std::string(1, static_cast<char>('A' + i % 26)) + std::string(static_cast<size_t>(width - 1), '.');
    }
    return s;
}

class MenuLayout : public ToolkitTest {};

TEST_F(MenuLayout, MenusOfTheEnvironmentAndTheConsultation) {
    struct {
        const char *what;
        std::string text;
        int nc, nr, hze;
        const char *title;
        int nrows, ncols, spacing, maxchar, width;
        std::vector<int> columns; // viewport columns of the columns (or of a row's items)
    } cases[] = {
        {"menu bar", bar_text, 5, 1, 80, "", 1, 5, 11, 33, 82, {0, 15, 35, 54, 72}},
        {"File", pull_texts[0], 1, -20, -1, "", 5, 1, 1, 9, 11, {0}},
        {"Variables", pull_texts[1], 1, -20, -1, "", 8, 1, 1, 9, 11, {0}},
        {"Settings", pull_texts[2], 1, -20, -1, "", 5, 1, 1, 11, 13, {0}},
        {"Display", pull_texts[3], 1, -20, -1, "", 4, 1, 1, 12, 14, {0}},
        {"Watch", pull_texts[4], 1, -20, -1, "", 2, 1, 1, 9, 11, {0}},
        {"frame editor", items(15, 13), -12, -5, -5, "", 5, 3, 5, 39, 51, {0, 18, 36}},
        {"STRING answers", "red/green", 1, -16, 5, "", 2, 1, 1, 5, 7, {0}},
        {"STRING answers, more than 16", items(20, 12), 1, -16, 12, "", 16, 1, 1, 12, 14, {0}},
        {"STRING answer wider than 50", "short/" + std::string(60, 'w'), 1, -16, 50, "", 2, 1, 1, 60, 62, {0}},
        {"one row without a width", "Yes/No/Cancel", 3, 1, -2, "", 1, 3, 2, 11, 17, {0, 5, 9}},
        {"a row spread over a width", "Abcd/Efgh/Ijkl", 3, 1, 30, "", 1, 3, 9, 12, 32, {0, 13, 26}},
        {"columns dropped until they fit", items(10, 20), -10, -2, -2, "", 2, 3, 2, 60, 66, {0, 22, 44}},
        {"a title wider than the items", pull_texts[0], 1, -20, -1, "A long title here", 5, 1, 1, 9, 19, {0}},
        {"no items", "", 1, -5, -1, "", 1, 1, 1, 0, 2, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        menudesc sm;
        strlist l = stol(c.text.c_str(), 0);
        EXPECT_EQ(sizemenu(c.nc, c.nr, c.hze, l, c.title, sm), c.width);
        EXPECT_EQ(sm.nrows, c.nrows);
        EXPECT_EQ(sm.ncols, c.ncols);
        EXPECT_EQ(sm.spacing, c.spacing);
        EXPECT_EQ(sm.maxchar, c.maxchar);
        EXPECT_EQ(sm.area, c.nrows * c.ncols);
        for (size_t t = 0; t < c.columns.size(); ++t)
            EXPECT_EQ(menu_column(sm, static_cast<int>(t) * sm.nrows + 1), c.columns[t]) << "column " << t + 1;
        freestrlst(l);
    }
}

// The bar as the environment opens it: 80 x 3 on rows 0 to 2, the items
// at their places in the window's colours; each pull-down opens under its
// item with its frame over the bar's bottom row.
TEST_F(MenuLayout, TheBarAndWherePullDownsOpen) {
    strlist sl = stol(bar_text, 0);
    menudesc bar;
    ASSERT_EQ(popupmenu(-1, 0, 5, 1, 80, sl, "", bar, &scr_state.invcolors), 1);
    EXPECT_EQ(bar.w->xul, 0);
    EXPECT_EQ(bar.w->yul, 0);
    EXPECT_EQ(bar.w->xw, 80);
    EXPECT_EQ(bar.w->yh, 3);
    EXPECT_EQ(bar.menukind, simple);
    EXPECT_EQ(bar.initchoice, 1);
    std::string inner(78, ' ');
    const char *names[] = {"File", "Variables", "Settings", "Display", "Watch"};
    const int places[] = {0, 15, 35, 54, 72};
    for (int k = 0; k < 5; ++k)
        inner.replace(static_cast<size_t>(places[k]), std::string(names[k]).size(), names[k]);
    EXPECT_EQ(row(1), "│" + inner + "│");
    EXPECT_TRUE(attrs(0, 0, 80, 0x70) && attrs(0, 1, 80, 0x70) && attrs(0, 2, 80, 0x70));
    const int expect_x[] = {0, 15, 35, 54, 69}; // the last one pushed back onto the screen
    const int expect_h[] = {7, 10, 7, 6, 4};
    const int expect_w[] = {11, 11, 13, 14, 11};
    for (int b = 1; b <= 5; ++b) {
        SCOPED_TRACE(b);
        strlist l = stol(pull_texts[b - 1], 0);
        menudesc pd;
        int i = b;
        ASSERT_EQ(popupmenu(bar.w->xul + menu_column(bar, i), bar.w->yul + menu_row(bar, i) + 2, 1, -20, -1, l, "",
                            pd, &scr_state.invcolors),
                  1);
        EXPECT_EQ(pd.w->xul, expect_x[b - 1]);
        EXPECT_EQ(pd.w->yul, 2) << "the frame lies over the bar's bottom row";
        EXPECT_EQ(pd.w->xw, expect_w[b - 1]);
        EXPECT_EQ(pd.w->yh, expect_h[b - 1]);
        std::string first = getstrptr(1, l)->dn.elem.data;
        EXPECT_EQ(chars(pd.w->xul + 1, 3, static_cast<int>(first.size())), first);
        rmvmenu(pd);
    }
    EXPECT_EQ(row(2), "└" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i)
            s += "─";
        return s;
    }() + "┘") << "the pull-downs gave the bar's frame back";
    rmvmenu(bar);
}

// The frame editor's menu: three columns of five rows in a window 51 wide.
TEST_F(MenuLayout, ColumnsFillTopToBottom) {
    strlist l = stol(items(15, 13).c_str(), 0);
    menudesc sm;
    ASSERT_EQ(popupmenu(-1, -1, -12, -5, -5, l, "", sm, &scr_state.defcolors), 1);
    EXPECT_EQ(sm.w->xw, 51);
    EXPECT_EQ(sm.w->yh, 7);
    int x0 = sm.w->xul + 1, y0 = sm.w->yul + 1;
    EXPECT_EQ(chars(x0, y0, 13), "A............");
    EXPECT_EQ(chars(x0, y0 + 4, 13), "E............");
    EXPECT_EQ(chars(x0 + 18, y0, 13), "F............");
    EXPECT_EQ(chars(x0 + 36, y0 + 4, 13), "O............");
    EXPECT_EQ(chars(x0 + 13, y0, 5), "     ");
    rmvmenu(sm);
}

// Items of 78 characters fit; one of 79 ends the program with status 1
// and the message on the console.
TEST_F(MenuLayout, ItemsTooWideEndTheProgram) {
    menudesc sm;
    strlist fits = stol(("ok/" + std::string(78, 'x')).c_str(), 0);
    EXPECT_EQ(sizemenu(1, -20, -1, fits, "", sm), 80);
    freestrlst(fits);

    strlist wide = stol(("ok/" + std::string(79, 'x')).c_str(), 0);
    gotoxyabs(0, 5);
    try {
        popupmenu(-1, -1, 1, -20, -1, wide, "", sm, &scr_state.invcolors);
        ADD_FAILURE() << "the menu was laid out";
    } catch (const pc::exit_request &e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(row(5), "error! entries are too wide!");
    EXPECT_EQ(scr_state.stktop, scr_state.base_window) << "no window was opened";
    freestrlst(wide);
}

} // namespace
