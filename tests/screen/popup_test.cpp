// The pop-up window stack, checked on video memory.
#include "popup.h"
#include "screen_state.h"
#include "screentext.h"
#include "video.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

class Popup : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        scrnio_reset();
        ASSERT_EQ(initwindows(), 1);
    }
    void TearDown() override {
        resetwindows();
        pc::video_reset();
    }
    static pc::texel at(int x, int y) { return pc::get_cell(x, y); }
    static std::string row(int y) { return pc::screen_line(pc::vram(), y); }
    // A recognisable background: every cell different.
    static void paint_background() {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                pc::put_cell(x, y, pc::texel{static_cast<std::uint8_t>('!' + (x + y) % 90),
                                             static_cast<std::uint8_t>((x * 7 + y) & 0x7F)});
    }
    static wptr open(int x, int y, int wd, int ht, const char *title, const colorpak &cp = scr_state.errcolors) {
        wptr w = nullptr;
        EXPECT_EQ(popupwindow(x, y, wd, ht, title, overlap, &cp, w), 1);
        return w;
    }
};

TEST_F(Popup, BaseWindowCoversTheScreen) {
    ASSERT_NE(scr_state.base_window, nullptr);
    EXPECT_EQ(scr_state.stktop, scr_state.base_window);
    EXPECT_EQ(scr_state.active_window, scr_state.base_window);
    EXPECT_EQ(scr_state.base_window->name, "Base Window");
    EXPECT_EQ(scr_state.base_window->wtype, psuedo);
    EXPECT_EQ(scr_state.base_window->wndatr, 0x07);
    selectwindow(scr_state.base_window);
    EXPECT_EQ(scr_state.wxul, 0);
    EXPECT_EQ(scr_state.wyul, 0);
    EXPECT_EQ(scr_state.wxlr, 79);
    EXPECT_EQ(scr_state.wylr, 24);
}

TEST_F(Popup, InputWindowIsThreeRowsAtTheBottom) {
    wptr w = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    EXPECT_EQ(w->xul, 0);
    EXPECT_EQ(w->yul, 22);
    EXPECT_EQ(w->xw, 80);
    EXPECT_EQ(w->yh, 3);
    // The title centred at column (79 - 7 + 1) / 2 = 36.
    auto line = [](const char *l, const std::string &fill, const char *r) {
        return std::string(l) + fill + r;
    };
    auto rule = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "─";
        return s;
    };
    EXPECT_EQ(row(22), line("┌", rule(35) + " Input " + rule(36), "┐"));
    EXPECT_EQ(row(23), line("│", std::string(78, ' '), "│"));
    EXPECT_EQ(row(24), line("└", rule(78), "┘"));
    EXPECT_EQ(at(0, 22).attr, 0x0F);
    EXPECT_EQ(at(40, 23), (pc::texel{' ', 0x0F}));
    // Three rows high: the viewport takes in the bottom frame row.
    EXPECT_EQ(scr_state.wxul, 1);
    EXPECT_EQ(scr_state.wxlr, 78);
    EXPECT_EQ(scr_state.wyul, 23);
    EXPECT_EQ(scr_state.wylr, 24);
    EXPECT_EQ(wherexabs(), 1);
    EXPECT_EQ(whereyabs(), 23);
    scroll(0); // so scroll(0) blanks the bottom frame row as well
    EXPECT_EQ(row(24), "└" + std::string(78, ' ') + "┘");
    EXPECT_EQ(at(5, 24), (pc::texel{' ', 0x0F}));
    EXPECT_EQ(at(79, 24).ch, 0xD9);
}

TEST_F(Popup, OutputAndWatchWindowRows) {
    wptr out = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    EXPECT_EQ(out->yul, 0);
    EXPECT_EQ(out->yh, 22);
    EXPECT_EQ(scr_state.wylr, 20); // rows 1..20 inside
    wptr watch = open(0, 21, 80, 5, "watch", scr_state.msgcolors);
    EXPECT_EQ(watch->yul, 20);
    EXPECT_EQ(watch->yul + watch->yh - 1, 24);
    EXPECT_EQ(scr_state.wyul, 21);
    EXPECT_EQ(scr_state.wylr, 23);
    EXPECT_EQ(at(0, 20).attr, 0x79);
}

TEST_F(Popup, PlacementAndSizeLimits) {
    struct {
        int x, y, wd, ht;
        int xul, yul, xw, yh;
    } cases[] = {
        {-1, -1, 50, 4, 15, 10, 50, 4}, // centred both ways
        {0, 0, 2, 1, 0, 0, 3, 3},       // raised to 3 x 3
        {0, 0, 90, 30, 0, 0, 80, 25},   // cut to the screen
        {70, 20, 20, 10, 60, 15, 20, 10}, // pushed back onto the screen
        {-5, -7, 10, 5, 0, 0, 10, 5},   // other negatives give 0
    };
    for (const auto &c : cases) {
        wptr w = open(c.x, c.y, c.wd, c.ht, "");
        EXPECT_EQ(w->xul, c.xul) << c.x << "," << c.y;
        EXPECT_EQ(w->yul, c.yul) << c.x << "," << c.y;
        EXPECT_EQ(w->xw, c.xw) << c.wd;
        EXPECT_EQ(w->yh, c.yh) << c.ht;
        rmvwindow(w);
    }
    gotoxyabs(12, 6);
    wptr w = open(-2, -2, 10, 4, "");
    EXPECT_EQ(w->xul, 12);
    EXPECT_EQ(w->yul, 6);
}

TEST_F(Popup, LongTitleIsCutTo41AndCentred) {
    std::string title(45, 'T');
    for (int i = 0; i < 45; ++i)
        title[i] = static_cast<char>('a' + i % 26);
    wptr w = open(0, 0, 80, 10, title.c_str(), scr_state.tccolors);
    EXPECT_EQ(w->name, title.substr(0, 41));
    // Column 0 + (79 - 41 + 1) / 2 = 19.
    EXPECT_EQ(at(18, 0).ch, 0xC4);
    EXPECT_EQ(at(19, 0).ch, 'a');
    EXPECT_EQ(at(59, 0).ch, title[40]);
    EXPECT_EQ(at(60, 0).ch, 0xC4);
    EXPECT_EQ(at(19, 0).attr, 0x1E);
}

TEST_F(Popup, FrameTypesAndColours) {
    colorpak dbl{2, 0x1F, 0x30, 0x4E, 0x70, 0x07};
    wptr w = open(10, 5, 6, 4, "", dbl);
    EXPECT_EQ(row(5).substr(row(5).find("╔")), "╔════╗");
    EXPECT_EQ(at(10, 6).ch, 0xBA);
    EXPECT_EQ(at(15, 7).ch, 0xBA);
    EXPECT_EQ(at(10, 8).ch, 0xC8);
    EXPECT_EQ(at(15, 8).ch, 0xBC);
    EXPECT_EQ(at(10, 5).attr, 0x1F);
    EXPECT_EQ(at(12, 6), (pc::texel{' ', 0x30}));
    EXPECT_EQ(w->fldatr, 0x70);
    EXPECT_EQ(w->prmptatr, 0x07);
    box(30, 10, 5, 3, 7, 0x0E); // a type above 2 counts as 1
    EXPECT_EQ(at(30, 10).ch, 0xDA);
    pc::screen_image before = pc::save_screen();
    box(30, 10, 5, 3, 0, 0x0E);
    EXPECT_EQ(pc::save_screen(), before);
}

TEST_F(Popup, RemovingTheSecondOfFourRestoresExactlyAndReactivates) {
    paint_background();
    wptr w1 = open(2, 2, 30, 10, "one", scr_state.tccolors);
    pc::put_cell(5, 5, pc::texel{'1', 0x1E});
    wptr w2 = open(20, 5, 30, 10, "two");
    wptr w3 = open(25, 8, 40, 12, "three", scr_state.defcolors);
    wptr w4 = open(-1, -1, 20, 5, "four", scr_state.invcolors);
    EXPECT_EQ(scr_state.stktop, w4);
    EXPECT_EQ(w4->under, w3);
    EXPECT_EQ(w3->over, w4);
    EXPECT_EQ(w2->prev, w1);
    EXPECT_EQ(rmvwindow(w2), 1);
    EXPECT_EQ(scr_state.stktop, w1);
    EXPECT_EQ(w1->over, nullptr);
    EXPECT_EQ(scr_state.active_window, w1);
    EXPECT_EQ(at(5, 5), (pc::texel{'1', 0x1E}));
    EXPECT_EQ(scr_state.wxul, 3);
    EXPECT_EQ(scr_state.wyul, 3);
    // Removing the last one gives back the background exactly.
    EXPECT_EQ(rmvwindow(w1), 1);
    EXPECT_EQ(scr_state.stktop, scr_state.base_window);
    EXPECT_EQ(scr_state.active_window, scr_state.base_window);
    pc::screen_image now = pc::save_screen();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(now[y * 80 + x], (pc::texel{static_cast<std::uint8_t>('!' + (x + y) % 90),
                                                  static_cast<std::uint8_t>((x * 7 + y) & 0x7F)}))
                << x << "," << y;
}

TEST_F(Popup, MiddleRemovalRestoresWhatTheSecondCovered) {
    paint_background();
    wptr w1 = open(0, 0, 40, 20, "one");
    pc::put_cell(10, 10, pc::texel{'k', 0x4F}); // output inside w1
    pc::screen_image before_second = pc::save_screen();
    wptr w2 = open(5, 5, 50, 15, "two", scr_state.monocolors);
    open(30, 3, 30, 18, "three", scr_state.defcolors);
    open(1, 12, 78, 13, "four", scr_state.msgcolors);
    rmvwindow(w2);
    EXPECT_EQ(pc::save_screen(), before_second);
    EXPECT_EQ(scr_state.active_window, w1);
}

TEST_F(Popup, ReactivatesThePreviousOrTheNewTop) {
    wptr a = open(0, 0, 20, 5, "a");
    wptr b = open(0, 6, 20, 5, "b");
    selectwindow(a);
    wptr c = open(0, 12, 20, 5, "c"); // opened while a was active
    EXPECT_EQ(c->prev, a);
    rmvwindow(c);
    EXPECT_EQ(scr_state.active_window, a);
    EXPECT_EQ(scr_state.stktop, b);
    // w's previous window removed with it: the new top becomes active.
    selectwindow(b);
    wptr d = open(30, 0, 20, 5, "d"); // prev b
    selectwindow(d);
    wptr e = open(30, 6, 20, 5, "e"); // prev d
    rmvwindow(e);
    EXPECT_EQ(scr_state.active_window, d);
    rmvwindow(b); // takes d with it; b's prev a survives
    EXPECT_EQ(scr_state.active_window, a);
    EXPECT_EQ(scr_state.stktop, a);
}

TEST_F(Popup, SelectKeepsEachWindowsCursor) {
    wptr a = open(0, 0, 40, 10, "a");
    ui_gotoxy(5, 3);
    wptr b = open(40, 0, 40, 10, "b");
    ui_gotoxy(2, 1);
    selectwindow(a);
    EXPECT_EQ(wherexabs(), 6);
    EXPECT_EQ(whereyabs(), 4);
    EXPECT_EQ(scr_state.wattr, a->wndatr);
    selectwindow(b);
    EXPECT_EQ(wherexabs(), 43);
    EXPECT_EQ(whereyabs(), 2);
}

// selectwindow against the calls it stands for, on random windows (a
// colour of 0 keeps the one in use; some windows reach past the screen),
// cursors inside and outside the viewport, viewports set by hand, and the
// active window selected again.
TEST_F(Popup, SelectIsTheViewportCallsInTurn) {
    std::srand(35);
    auto pick = [](int n) { return std::rand() % n; };
    auto random_window = [&](winstruct &w) {
        w.xul = static_cast<std::int8_t>(pick(84) - 2);
        w.yul = static_cast<std::int8_t>(pick(28) - 2);
        w.xw = static_cast<std::uint8_t>(pick(85));
        w.yh = static_cast<std::uint8_t>(pick(4) ? pick(28) : 3);
        w.wndatr = static_cast<std::uint16_t>(pick(4) ? pick(256) : pick(3) * 0x80);
        w.xsave = static_cast<std::uint8_t>(pick(90));
        w.ysave = static_cast<std::uint8_t>(pick(30));
    };
    struct state {
        int wxul, wyul, wxlr, wylr, wattr, x, y, a_x, a_y, b_x, b_y;
        wptr active;
        bool operator==(const state &) const = default;
    };
    winstruct a, b;
    auto now = [&] {
        return state{scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr, scr_state.wattr,
                     wherexabs(),    whereyabs(),    a.xsave,         a.ysave,        b.xsave,
                     b.ysave,        scr_state.active_window};
    };
    for (int trial = 0; trial < 2000; ++trial) {
        random_window(a);
        random_window(b);
        ui_window(pick(84) - 2, pick(28) - 2, pick(84) - 2, pick(28) - 2);
        scr_state.wattr = static_cast<std::uint8_t>(pick(256));
        gotoxyabs(pick(90), pick(30));
        wptr active = pick(5) ? (pick(4) ? &a : &b) : nullptr; // b: selected again
        scr_state.active_window = active;
        const winstruct a0 = a, b0 = b;
        const state start = now();

        if (active) {
            active->xsave = static_cast<std::uint8_t>(ui_wherex());
            active->ysave = static_cast<std::uint8_t>(ui_wherey());
        }
        ui_window(b.xul + 1, b.yul + 1, b.xul + b.xw - 2, b.yh == 3 ? b.yul + b.yh - 1 : b.yul + b.yh - 2);
        ui_textcolor(b.wndatr);
        ui_gotoxy(b.xsave, b.ysave);
        scr_state.active_window = &b;
        const state want = now();

        a.xsave = a0.xsave, a.ysave = a0.ysave, b.xsave = b0.xsave, b.ysave = b0.ysave;
        ui_window(start.wxul, start.wyul, start.wxlr, start.wylr);
        scr_state.wattr = static_cast<std::uint8_t>(start.wattr);
        gotoxyabs(start.x, start.y);
        scr_state.active_window = active;
        ASSERT_EQ(selectwindow(&b), 1);
        ASSERT_TRUE(now() == want) << "trial " << trial;
    }
    scr_state.active_window = scr_state.base_window;
}

// swapvram against a swap cell by cell on random windows, some reaching
// past the screen, with buffers as large as the window or shorter: the
// cells, the buffer and the rows marked.
TEST_F(Popup, SwapvramTradesTheCellsOneByOne) {
    std::srand(36);
    auto pick = [](int n) { return std::rand() % n; };
    const pc::texel blank{' ', 0x07};
    for (int trial = 0; trial < 2000; ++trial) {
        paint_background();
        winstruct w;
        w.wtype = overlap;
        w.xul = static_cast<std::int8_t>(pick(90) - 5);
        w.yul = static_cast<std::int8_t>(pick(32) - 4);
        w.xw = static_cast<std::uint8_t>(pick(85));
        w.yh = static_cast<std::uint8_t>(pick(28));
        std::size_t cells = static_cast<std::size_t>(w.xw) * w.yh;
        std::vector<pc::texel> buf(pick(4) ? cells : static_cast<std::size_t>(pick(static_cast<int>(cells) + 1)));
        for (auto &t : buf)
            t = pc::texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))};
        pc::texel want[25][80];
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                want[y][x] = at(x, y);
        std::vector<pc::texel> want_buf = buf;
        std::uint32_t want_rows = 0;
        std::size_t k = 0;
        for (int r = w.yul; r < w.yul + w.yh; ++r)
            for (int c = w.xul; c < w.xul + w.xw && k < buf.size(); ++c, ++k) {
                if (r >= 0 && r < 25 && c >= 0 && c < 80) {
                    std::swap(want[r][c], want_buf[k]);
                    want_rows |= pc::row_bit(r);
                } else {
                    want_buf[k] = blank;
                }
            }
        pc::take_changed_rows();
        swapvram(&w, buf);
        ASSERT_EQ(pc::take_changed_rows(), want_rows) << "trial " << trial;
        ASSERT_TRUE(buf == want_buf) << "trial " << trial;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_TRUE(at(x, y) == want[y][x]) << "trial " << trial << " cell " << x << "," << y;
    }
}

TEST_F(Popup, NullHandlesAndTheBaseWindow) {
    wptr none = nullptr;
    EXPECT_EQ(selectwindow(nullptr), 0);
    EXPECT_EQ(rmvwindow(none), 0);
    EXPECT_EQ(popupwindow(0, 0, 10, 5, "", overlap, nullptr, none), 0);
    paint_background();
    pc::screen_image bg = pc::save_screen();
    open(0, 0, 20, 5, "a");
    open(5, 5, 20, 5, "b");
    wptr base = scr_state.base_window;
    EXPECT_EQ(rmvwindow(base), 1); // everything above goes, the base stays
    EXPECT_EQ(scr_state.stktop, scr_state.base_window);
    EXPECT_EQ(scr_state.active_window, scr_state.base_window);
    EXPECT_EQ(pc::save_screen(), bg);
}

TEST_F(Popup, ClearWindowBlanksTheInside) {
    paint_background();
    wptr w = open(10, 5, 20, 6, "t");
    putstratr(0, 0, "text", 0x70, 4);
    gotoxyabs(12, 7);
    clear_window(w);
    EXPECT_EQ(at(11, 6), (pc::texel{' ', static_cast<std::uint8_t>(w->wndatr)}));
    EXPECT_EQ(at(28, 9), (pc::texel{' ', static_cast<std::uint8_t>(w->wndatr)}));
    EXPECT_EQ(at(10, 6).ch, 0xB3); // the frame stays
    EXPECT_EQ(at(11, 10).ch, 0xC4);
    EXPECT_EQ(wherexabs(), 12);
}

TEST_F(Popup, MoveWindowCarriesItsBackground) {
    paint_background();
    pc::screen_image bg = pc::save_screen();
    wptr w = open(10, 5, 20, 6, "m");
    putstratr(1, 1, "in", 0x70, 2);
    EXPECT_EQ(movewindow(5, 2, w), 1);
    EXPECT_EQ(w->xul, 15);
    EXPECT_EQ(at(17, 9).ch, 'i');
    EXPECT_EQ(at(12, 7), bg[7 * 80 + 12]); // the old place shows the background
    EXPECT_EQ(movewindow(70, 0, w), 0); // would leave the screen
    rmvwindow(w);
    EXPECT_EQ(pc::save_screen(), bg);
}

TEST_F(Popup, StatusRow) {
    EXPECT_EQ(makestat("status", 0x70), 1);
    EXPECT_EQ(row(24), "status");
    EXPECT_EQ(at(79, 24), (pc::texel{' ', 0x70}));
    EXPECT_EQ(rmvstat(), 1);
    EXPECT_EQ(at(0, 24), (pc::texel{' ', 0}));
    resetwindows();
    EXPECT_EQ(makestat("x", 0x70), 0);
    EXPECT_EQ(rmvstat(), 0);
}

TEST_F(Popup, MonochromeAdapterTakesMonochromePacks) {
    EXPECT_EQ(scr_state.defcolors, (colorpak{1, 0x0A, 0x0A, 0x0A, 0x28, 0x0A}));
    resetwindows();
    setscrmode(7);
    ASSERT_EQ(initwindows(), 1);
    EXPECT_EQ(scr_state.defcolors, scr_state.monocolors);
    EXPECT_EQ(scr_state.errcolors, scr_state.invcolors);
    EXPECT_EQ(scr_state.wrncolors, scr_state.invcolors);
    EXPECT_EQ(scr_state.msgcolors, scr_state.invcolors);
    EXPECT_EQ(scr_state.tccolors, (colorpak{1, 0x1E, 0x1E, 0x1E, 0x70, 0x1E}));
    resetwindows();
    EXPECT_EQ(scr_state.defcolors, (colorpak{1, 0x0A, 0x0A, 0x0A, 0x28, 0x0A}));
}

} // namespace

namespace {

// The toolkit's reset: every window freed, the packs, the viewport, the
// push-back stack, the copy line and the screen memory as at start.
TEST_F(Popup, TheToolkitsResetIsAFreshStart) {
    wptr w = nullptr;
    ASSERT_EQ(popupwindow(2, 2, 20, 5, "w", overlap, &scr_state.defcolors, w), 1);
    scr_state.errcolors = scr_state.invcolors;
    ASSERT_EQ(ungetkey('x'), 'x');
    scr_state.buffer_string = "copy";
    ASSERT_EQ(setscrptr(2), 0xD800);
    scr_state.reset();
    EXPECT_EQ(scr_state.stktop, nullptr);
    EXPECT_EQ(scr_state.base_window, nullptr);
    EXPECT_EQ(scr_state.active_window, nullptr);
    EXPECT_EQ(scr_state.errcolors, first_errcolors);
    EXPECT_EQ(scr_state.buffer_cursor, 0);
    EXPECT_EQ(scr_state.buffer_string, "");
    EXPECT_EQ(scr_state.scrptr, pc::vram());
    EXPECT_EQ(scr_state.wvpage, 0xB800);
    EXPECT_EQ(scr_state.wxul, 0);
    EXPECT_EQ(scr_state.wylr, 24);
    ASSERT_EQ(initwindows(), 1); // as the fixture left it
}

} // namespace
