// Menus on scripted keys: moving the highlight, scrolling, hot letters,
// Enter and Esc in pop-up menus, and the menu bar with its pull-downs and
// the command codes it returns or hands to the host.
#include "menus.h"
#include "screen_state.h"
#include "toolkit_fixture.h"

#include <string>
#include <vector>

using namespace orv;

namespace {

// n items "A....", "B....", ... of the given width.
std::string items(int n, int width) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += "/";
        s += std::string(1, static_cast<char>('A' + i % 26)) + std::string(static_cast<size_t>(width - 1), '.');
    }
    return s;
}

// The menus of the selection cases.
enum shape { column5, scroll20, row3, grid15, pd_column5, pd_row5 };

struct menu_case {
    const char *what;
    shape menu;
    const char *keys;
    rtncode rc;
    int ans;
    int scrofs;
};

class MenuKeys : public ToolkitTest {
protected:
    // Opens one of the test menus; hot receives its hot letters.
    menudesc open_menu(shape m, const char *&hot) {
        menudesc sm;
        strlist l = nullptr;
        switch (m) {
        case column5:
        case pd_column5:
            l = stol("Alpha/Bravo/Charlie/Delta/Echo", 0);
            EXPECT_EQ(popupmenu(-1, -1, 1, -20, -1, l, "", sm, &scr_state.invcolors), 1);
            hot = "ABCDE";
            break;
        case scroll20:
            l = stol(items(20, 12).c_str(), 0);
            EXPECT_EQ(popupmenu(-1, -1, 1, -16, 12, l, "", sm, &scr_state.invcolors), 1);
            hot = "ABCDEFGHIJKLMNOPQRST";
            break;
        case row3:
            l = stol("Yes/No/Cancel", 0);
            EXPECT_EQ(popupmenu(-1, -1, 3, 1, -2, l, "", sm, &scr_state.invcolors), 1);
            hot = "YNC";
            break;
        case grid15:
            l = stol(items(15, 13).c_str(), 0);
            EXPECT_EQ(popupmenu(-1, -1, -12, -5, -5, l, "", sm, &scr_state.defcolors), 1);
            hot = "ABCDEFGHIJKLMNO";
            break;
        case pd_row5:
            l = stol("File/Variables/Settings/Display/Watch", 0);
            EXPECT_EQ(popupmenu(-1, 0, 5, 1, 80, l, "", sm, &scr_state.invcolors), 1);
            hot = "FVSDW";
            break;
        }
        if (m == pd_column5 || m == pd_row5)
            sm.menukind = pulldown;
        return sm;
    }
};

TEST_F(MenuKeys, OneSelectionOnScriptedKeys) {
    const menu_case cases[] = {
        {"Enter takes the first item", column5, "\n", doit, 1, 0},
        {"Esc abandons", column5, "<Down><Esc>", abortit, 1, 0},
        {"Down twice", column5, "<Down><Down>\n", doit, 3, 0},
        {"Space counts as Down", column5, "  \n", doit, 3, 0},
        {"Up from the first wraps to the last", column5, "<Up>\n", doit, 5, 0},
        {"Down from the last wraps to the first", column5, "<End><Down>\n", doit, 1, 0},
        {"Left and Right only beep in one column", column5, "<Down><Left><Right><BS>\n", doit, 2, 0},
        {"PgDn does nothing when all items show", column5, "<PgDn>\n", doit, 1, 0},
        {"Home", column5, "<Down><Down><Home>\n", doit, 1, 0},
        {"hot letter", column5, "c", doit, 3, 0},
        {"hot letter, lower case, backwards", column5, "<End>b", doit, 2, 0},
        {"keys that are not hot are ignored", column5, "x9<F1>\n", doit, 1, 0},
        {"End scrolls the last item into view", scroll20, "<End>\n", doit, 20, 4},
        {"Up from the first item does nothing", scroll20, "<Up>\n", doit, 1, 0},
        {"Down past the window scrolls one item",
         scroll20, "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>\n",
         doit, 17, 1},
        {"PgDn to the last visible item", scroll20, "<PgDn>\n", doit, 16, 0},
        {"PgDn from there one page on", scroll20, "<PgDn><PgDn>\n", doit, 17, 16},
        {"PgDn stops at the last item", scroll20, "<PgDn><PgDn><PgDn>\n", doit, 20, 16},
        {"PgDn on the last item does nothing", scroll20, "<End><PgDn>\n", doit, 20, 4},
        {"PgUp to the first visible item", scroll20, "<End><PgUp>\n", doit, 5, 4},
        {"PgUp from there one page back", scroll20, "<End><PgUp><PgUp>\n", doit, 1, 0},
        {"Right scrolls one column on", scroll20, "<Right>\n", doit, 17, 16},
        {"a hot letter off the page", scroll20, "s", doit, 19, 3},
        {"Right in a row", row3, "<Right>\n", doit, 2, 0},
        {"Space counts as Right in a row", row3, " \n", doit, 2, 0},
        {"Left from the first wraps to the last", row3, "<Left>\n", doit, 3, 0},
        {"Up beeps and Down does nothing in a row", row3, "<Up><Down>\n", doit, 1, 0},
        {"hot letter in a row", row3, "c", doit, 3, 0},
        {"Right moves a column", grid15, "<Right><Down>\n", doit, 7, 0},
        {"Right in the last column stays", grid15, "<Right><Right><Right>\n", doit, 11, 0},
        {"Left in the first column stays", grid15, "<Left>\n", doit, 1, 0},
        {"Down runs on into the next column", grid15, "<Down><Down><Down><Down><Down>\n", doit, 6, 0},
        {"hot letter in a grid reaches its item", grid15, "m", doit, 13, 0},
        {"pull-down column: Down ends with godn", pd_column5, "<Down>", godn, 2, 0},
        {"pull-down column: Up wraps and ends with goup", pd_column5, "<Up>", goup, 5, 0},
        {"pull-down column: Left ends with goleft", pd_column5, "<Left>", goleft, 1, 0},
        {"pull-down column: Right ends with goright", pd_column5, "<Right>", goright, 1, 0},
        {"pull-down column: Home and End still move", pd_column5, "<End>\n", doit, 5, 0},
        {"bar: Right moves and ends with goright", pd_row5, "<Right>", goright, 2, 0},
        {"bar: Left wraps and ends with goleft", pd_row5, "<Left>", goleft, 5, 0},
        {"bar: Up ends with goup", pd_row5, "<Up>", goup, 1, 0},
        {"bar: Down ends with godn", pd_row5, "<Down>", godn, 1, 0},
        {"bar: Space counts as Right", pd_row5, " ", goright, 2, 0},
        {"bar: Esc", pd_row5, "<Esc>", abortit, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetwindows();
        ASSERT_EQ(initwindows(), 1);
        scrnio_reset();
        const char *hot = nullptr;
        menudesc sm = open_menu(c.menu, hot);
        keys(c.keys);
        EXPECT_EQ(movearound(sm, hot), c.rc);
        EXPECT_EQ(sm.rcode, c.rc);
        EXPECT_EQ(sm.ans, c.ans);
        EXPECT_EQ(sm.scrofs, c.scrofs);
        EXPECT_EQ(scr_state.buffer_cursor, 0) << "every pushed key was read back";
        rmvmenu(sm);
    }
}

// The choice stays highlighted, its place is reported, and the next
// selection starts on it; an abandoned selection changes nothing.
TEST_F(MenuKeys, TheChoiceIsRememberedAndShown) {
    const char *hot = nullptr;
    menudesc sm = open_menu(grid15, hot);
    int x0 = sm.w->xul + 1, y0 = sm.w->yul + 1;
    keys("<Right><Down>\n<Down><Esc>\n");
    EXPECT_EQ(movearound(sm, hot), doit);
    EXPECT_EQ(sm.ans, 7);
    EXPECT_EQ(sm.xans, 18);
    EXPECT_EQ(sm.yans, 1);
    EXPECT_EQ(sm.initchoice, 7);
    EXPECT_TRUE(attrs(x0 + 18, y0 + 1, 13, 0x28));
    EXPECT_TRUE(attrs(x0, y0, 13, 0x0A));
    EXPECT_EQ(movearound(sm, hot), abortit);
    EXPECT_EQ(sm.initchoice, 7);
    EXPECT_TRUE(attrs(x0 + 18, y0 + 2, 13, 0x0A)) << "no highlight after Esc";
    EXPECT_EQ(movearound(sm, hot), doit);
    EXPECT_EQ(sm.ans, 7);
    rmvmenu(sm);
}

// A menu reopened on an item of a later page starts on that page, so the
// highlighted item is the one chosen before.
TEST_F(MenuKeys, StartingChoiceOnALaterPage) {
    const char *hot = nullptr;
    menudesc sm = open_menu(scroll20, hot);
    sm.initchoice = 19;
    keys("\n");
    EXPECT_EQ(movearound(sm, hot), doit);
    EXPECT_EQ(sm.ans, 19);
    EXPECT_EQ(sm.scrofs, 16);
    EXPECT_EQ(chars(sm.w->xul + 1, sm.w->yul + 1, 4), "Q...");
    EXPECT_EQ(chars(sm.w->xul + 1, sm.w->yul + 5, 4), "    ") << "nothing past the last item";
    rmvmenu(sm);
}

// The highlight of a column menu is as wide as its widest item.
TEST_F(MenuKeys, ColumnHighlightIsAsWideAsTheWidestItem) {
    strlist l = stol("red/green", 0);
    menudesc sm;
    ASSERT_EQ(popupmenu(-1, -1, 1, -16, 5, l, "", sm, &scr_state.invcolors), 1);
    keys("\n");
    movearound(sm, nullptr);
    int x0 = sm.w->xul + 1, y0 = sm.w->yul + 1;
    EXPECT_EQ(sm.w->xw, 7);
    EXPECT_TRUE(attrs(x0, y0, 5, 0x07));
    EXPECT_EQ(chars(x0, y0, 5), "red  ");
    EXPECT_TRUE(attrs(x0, y0 + 1, 5, 0x70));
    rmvmenu(sm);
}

// A hot letter whose way is longer than the push-back stack holds, or
// that names no item, is refused rather than landing on another item.
TEST_F(MenuKeys, HotLettersThatCannotBeReachedAreRefused) {
    strlist l = stol(items(30, 3).c_str(), 0);
    menudesc sm;
    ASSERT_EQ(popupmenu(-1, -1, 1, -16, -1, l, "", sm, &scr_state.invcolors), 1);
    const char *hot = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    keys("zy\n");
    EXPECT_EQ(movearound(sm, hot), doit);
    EXPECT_EQ(sm.ans, 25);
    rmvmenu(sm);

    l = stol("One/Two", 0);
    ASSERT_EQ(popupmenu(-1, -1, 1, -16, -1, l, "", sm, &scr_state.invcolors), 1);
    keys("c\n");
    EXPECT_EQ(movearound(sm, "OTC"), doit);
    EXPECT_EQ(sm.ans, 1);
    rmvmenu(sm);
}

// The environment's menu bar with its five pull-downs.
class MenuBar : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        sl = stol("File/Variables/Settings/Display/Watch", 0);
        lists = {
            {stol("Load     /Os shell /Reset    /Go       /Quit     ", 0), "LORGQ"},
            {stol("Clear    /Hide     /Volunteer/Over ride/Define   /Undefine /Expand   /Show     ", 0), "CHVODUES"},
            {stol("cHain mode /Confidence /Threshold  /Goalselect /taB spacing", 0), "HCTGB"},
            {stol("Status      /Goalstack   /Rulelist    /Explanations", 0), "SGRE"},
            {stol("Add watch/Del watch", 0), "AD"},
        };
        for (int y = 0; y < 25; ++y)
            putstratrabs(0, y, "background", 0x07, 80);
    }
    void TearDown() override {
        freestrlst(sl);
        for (auto &p : lists)
            freestrlst(p.items);
        ToolkitTest::TearDown();
    }
    int run(const std::string &script) {
        keys(script);
        return pulldwn(-1, 0, 5, 80, sl, "FVSDW", &scr_state.invcolors, "", lists);
    }
    std::vector<int> codes() const {
        std::vector<int> v;
        for (const auto &c : recording_host::commands)
            v.push_back(c.code);
        return v;
    }
    strlist sl = nullptr;
    std::vector<pullitems> lists;
};

TEST_F(MenuBar, CodesReturnedAndCarriedOut) {
    struct {
        const char *what;
        const char *keys;
        int result;
        std::vector<int> carried_out;
    } cases[] = {
        {"Esc on the bar", "<Esc>", 0, {}},
        {"Esc in a pull-down, then on the bar", "\n<Esc><Esc>", 0, {}},
        {"Load closes the menus", "\nl", 1001, {}},
        {"Os shell closes the menus", "\n<Down>\n", 1002, {}},
        {"Reset closes the menus", "fr", 1003, {}},
        {"Go closes the menus", "<Down>g", 1004, {}},
        {"taB spacing closes the menus", "s<End>\n", 3005, {}},
        {"Quit is carried out in the menu", "\nq<Esc><Esc>", 0, {1005}},
        {"hot letters on the bar and in the pull-down", "vd<Esc><Esc>", 0, {2005}},
        {"a pull-down stays open after a choice", "v\n<Up>\n<Left>g", 1004, {2001, 2008}},
        {"Right from a pull-down opens the next", "\n<Right>o<Right>c<Esc><Esc>", 0, {2004, 3002}},
        {"Left from the first wraps to the last", "\n<Left>d<Esc><Esc>", 0, {5002}},
        {"Right from the last wraps to the first", "w<Right>g", 1004, {}},
        {"Left and Right on the bar only move", "<Right><Right><Left>\nc<Esc><Esc>", 0, {2001}},
        {"Down on the bar opens the pull-down", "<Down><Down>\n", 1002, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        recording_host::commands.clear();
        EXPECT_EQ(run(c.keys), c.result);
        EXPECT_EQ(codes(), c.carried_out);
        EXPECT_EQ(scr_state.stktop, scr_state.base_window) << "both menus are gone";
        EXPECT_EQ(row(0), "background");
        EXPECT_EQ(row(2), "background");
        EXPECT_EQ(row(5), "background");
    }
}

// With no host installed the codes that close the menus still come back;
// the others are passed over with the menus open.
TEST_F(MenuBar, WithoutAHostCodesAreOnlyReturned) {
    set_toolkit_host({});
    EXPECT_EQ(run("\nq<Esc><Esc>"), 0);
    EXPECT_EQ(run("v\n<Up>\n<Left>g"), 1004);
    EXPECT_EQ(run("fr"), 1003);
    EXPECT_TRUE(recording_host::commands.empty());
    EXPECT_EQ(scr_state.stktop, scr_state.base_window);
    EXPECT_EQ(row(0), "background");
}

// Codes carried out in the menu run with the bar and the pull-down shown.
TEST_F(MenuBar, CommandsRunWithTheMenusOpen) {
    EXPECT_EQ(run("v\n<Esc><Esc>"), 0);
    ASSERT_EQ(recording_host::commands.size(), 1u);
    const std::string &s = recording_host::commands[0].screen;
    EXPECT_NE(s.find("│File           Variables"), std::string::npos) << s;
    EXPECT_NE(s.find("│Clear    │"), std::string::npos) << s;
    EXPECT_NE(s.find("│Show     │"), std::string::npos) << s;
}

// Esc in a pull-down gives the bar back; the next Esc leaves it.
TEST_F(MenuBar, EscClosesThePullDownFirst) {
    EXPECT_EQ(run("<Right>\n<Esc><Esc>"), 0);
    std::string open = screen_before(3), closed = screen_before(4);
    EXPECT_NE(open.find("│Clear    │"), std::string::npos) << open;
    EXPECT_EQ(closed.find("Clear"), std::string::npos) << closed;
    EXPECT_NE(closed.find("│File           Variables"), std::string::npos) << closed;
}

// From the last bar item's pull-down, Right wraps to the first item and
// opens its pull-down.
TEST_F(MenuBar, RightFromTheLastPullDownWraps) {
    EXPECT_EQ(run("\n<Left><Right><Esc><Esc>"), 0);
    EXPECT_NE(screen_before(3).find("│Add watch│"), std::string::npos) << screen_before(3);
    std::string wrapped = screen_before(4);
    EXPECT_NE(wrapped.find("│Load     │"), std::string::npos) << wrapped;
    EXPECT_EQ(wrapped.find("Add watch"), std::string::npos) << wrapped;
}

// A bar item without a pull-down: Enter on it is carried out as the code
// item x 1000; reached from an open pull-down it only leaves the bar
// ready, and the next move opens the neighbour's pull-down.
TEST_F(MenuBar, ItemsWithoutAPullDown) {
    strlist bar = stol("One/Two/Three", 0);
    std::vector<pullitems> some = {{lists[0].items, "LORGQ"}, {}, {lists[4].items, "AD"}};
    keys("<Right>\n<Left>\n<Right><Right>a<Esc><Esc>");
    EXPECT_EQ(pulldwn(-1, 0, 3, 80, bar, "OTT", &scr_state.invcolors, "", some), 0);
    EXPECT_EQ(codes(), (std::vector<int>{2000, 3001}));
    freestrlst(bar);
}

} // namespace
