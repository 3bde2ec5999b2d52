// Screen primitives and the key push-back stack, checked on video memory.
#include "console.h"
#include "screen_state.h"
#include "keycodes.h"
#include "popup.h"
#include "scrnio.h"
#include "video.h"
#include "window_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace orv;

namespace {

class Scrnio : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        scrnio_reset();
        setscrptr(-1);
    }
    void TearDown() override { pc::pc_close(); }
    // Opens the headless console on a key script; the streams outlive it.
    void keys(const std::string &text) {
        script.str(text);
        pc::pc_open_headless(script, screen);
    }
    std::istringstream script;
    std::ostringstream screen;
    static pc::texel at(int x, int y) { return pc::get_cell(x, y); }
    // The characters of row y from column x, n cells.
    static std::string chars(int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>(at(x + i, y).ch);
        return s;
    }
};

TEST_F(Scrnio, PrthzCentresInTheViewport) {
    ui_window(16, 5, 63, 10); // 48 columns
    prthz(-1, 0, "Inferencing Over!", 0x4F, 48);
    EXPECT_EQ(chars(16 + 15, 5, 17), "Inferencing Over!");
    EXPECT_EQ(at(16 + 14, 5).ch, ' ');
    EXPECT_EQ(at(16 + 15, 5).attr, 0x4F);
    EXPECT_EQ(at(16 + 32, 5).ch, ' ');
    EXPECT_EQ(ui_wherex(), 32); // just right of the text
    prthz(-1, -1, "mid", 0, 48); // centred down: row (10 - 5) / 2
    EXPECT_EQ(chars(16 + 22, 7, 3), "mid");
    EXPECT_EQ(at(16 + 22, 7).attr, 0x07); // a = 0 keeps the attribute
}

TEST_F(Scrnio, PrthzRepeatsBlanksAndCuts) {
    ui_window(1, 1, 78, 23); // 78 columns
    prthz(2, 0, "-", 0x1E, 10);
    EXPECT_EQ(chars(3, 1, 11), "----------" + std::string(" "));
    prthz(0, 1, "", 0x4F, 80);
    for (int x = 1; x <= 78; ++x)
        EXPECT_EQ(at(x, 2), (pc::texel{0, 0x4F})) << x;
    EXPECT_EQ(at(0, 2), (pc::texel{' ', 0x07}));
    EXPECT_EQ(at(79, 2), (pc::texel{' ', 0x07}));
    prthz(70, 3, "a long text that does not fit", 0x07, 40);
    EXPECT_EQ(chars(71, 4, 8), "a long t");
    EXPECT_EQ(at(79, 4).ch, ' ');
    EXPECT_EQ(at(1, 5).ch, ' '); // nothing wrapped
    prthz(0, 6, "abc", 0x07, 10); // shorter than n: only the text
    EXPECT_EQ(chars(1, 7, 4), "abc ");
    EXPECT_EQ(wherexabs(), 4);
}

TEST_F(Scrnio, PrtvtWritesDownwardsUpToTheLowerEdge) {
    ui_window(10, 10, 20, 14);
    prtvt(0, 1, "abcdefgh", 0x1E, 8); // cut to rows 11..14
    EXPECT_EQ(at(10, 11).ch, 'a');
    EXPECT_EQ(at(10, 14).ch, 'd');
    EXPECT_EQ(at(10, 15).ch, ' ');
    EXPECT_EQ(whereyabs(), 15);
    prtvt(1, 0, "|", 0, 3);
    EXPECT_EQ(at(11, 12).ch, '|');
    EXPECT_EQ(at(11, 12).attr, 0x07);
    prtvt(2, 0, "", 0, 2); // attribute only, also 0
    EXPECT_EQ(at(12, 10), (pc::texel{' ', 0}));
    EXPECT_EQ(at(12, 12), (pc::texel{' ', 0x07}));
}

TEST_F(Scrnio, CursorShapes) {
    setcursor(0, 0);
    EXPECT_FALSE(pc::cursor_visible());
    setcursor(1, 13);
    EXPECT_TRUE(pc::cursor_visible());
    EXPECT_EQ(pc::cursor_start(), 1);
    EXPECT_EQ(pc::cursor_end(), 13);
    setcursor(0, 20);
    EXPECT_EQ(pc::cursor_start(), 0);
    EXPECT_EQ(pc::cursor_end(), 13);
    setcursor(-4, 7);
    EXPECT_EQ(pc::cursor_start(), 0);
}

TEST_F(Scrnio, ViewportCursorAndScroll) {
    ui_window(10, 5, 29, 9);
    EXPECT_EQ(ui_textcolor(0x1E), 0x1E);
    EXPECT_EQ(ui_textcolor(0), 0x1E);
    for (int y = 0; y < 25; ++y)
        pc::put_cell(15, y, pc::texel{'#', 0x07});
    ui_gotoxy(3, 2);
    EXPECT_EQ(wherexabs(), 13);
    EXPECT_EQ(whereyabs(), 7);
    EXPECT_EQ(ui_wherex(), 3);
    EXPECT_EQ(ui_wherey(), 2);
    scroll(0);
    EXPECT_EQ(at(15, 5), (pc::texel{' ', 0x1E}));
    EXPECT_EQ(at(15, 9), (pc::texel{' ', 0x1E}));
    EXPECT_EQ(at(15, 4).ch, '#');
    EXPECT_EQ(at(15, 10).ch, '#');
    EXPECT_EQ(wherexabs(), 13); // the cursor stayed
    gotoxyabs(40, 7);
    EXPECT_EQ(ui_wherex(), 0); // outside the columns
    EXPECT_EQ(ui_wherey(), 2);
    putstratr(0, 0, "ab", 0x70, 4);
    EXPECT_EQ(at(10, 5), (pc::texel{'a', 0x70}));
    EXPECT_EQ(at(13, 5), (pc::texel{' ', 0x70}));
    std::string buf;
    std::uint8_t a;
    getstratr(0, 0, buf, a);
    EXPECT_EQ(buf, "ab");
    EXPECT_EQ(a, 0x70);
}

// The writers of the toolkit store cells straight into the screen memory
// and mark the rows they touch; the readers mark nothing.
TEST_F(Scrnio, WritersMarkTheRowsTheyTouch) {
    auto rows = [](int first, int last) {
        std::uint32_t r = 0;
        for (int y = first; y <= last; ++y)
            r |= pc::row_bit(y);
        return r;
    };
    struct {
        const char *what;
        std::function<void()> write;
        std::uint32_t marked;
    } cases[] = {
        {"a cell", [] { putchatrabs(3, 4, 'x', 0x07); }, pc::row_bit(4)},
        {"off the screen", [] { putchatrabs(80, 4, 'x', 0x07); putchatrabs(3, 25, 'x', 0x07); }, 0},
        {"a string", [] { putstratrabs(70, 6, "abc", 0x07, 20); }, pc::row_bit(6)},
        {"readers", [] { std::uint8_t ch, a; std::string buf; getchatrabs(1, 1, ch, a); getstratrabs(0, 2, buf, a);
                          record_buffer_string(0, 3); }, 0},
        {"across", [] { ui_window(0, 0, 79, 24); prthz(5, 8, "abc", 0x07, 3); }, pc::row_bit(8)},
        {"downwards", [] { ui_window(0, 0, 79, 24); prtvt(5, 10, "abc", 0x07, 3); }, rows(10, 12)},
        {"attributes downwards", [] { ui_window(0, 0, 79, 24); prtvt(5, 20, "", 0x70, 3); }, rows(20, 22)},
        {"teletype in the viewport", [] { ui_window(10, 5, 29, 9); wrthz(0, 1, "one\ntwo", 0x07, 7); }, rows(6, 7)},
        {"teletype scrolls the viewport", [] { ui_window(10, 5, 29, 9); wrthz(0, 4, "a\nb", 0x07, 3); },
         rows(5, 9)},
        {"attributes only", [] { ui_window(10, 5, 29, 9); wrthz(0, 2, "", 0x70, 3); }, pc::row_bit(7)},
        {"viewport scrolled", [] { ui_window(10, 5, 29, 9); scroll(1); }, rows(5, 9)},
    };
    for (const auto &c : cases) {
        (void)pc::take_changed_rows();
        c.write();
        EXPECT_EQ(pc::take_changed_rows(), c.marked) << c.what;
    }
    // Writes to a page no adapter shows may mark rows; the screen stays.
    pc::screen_image shown = pc::save_screen();
    setscrptr(2);
    putchatrabs(1, 1, 'p', 0x07);
    EXPECT_EQ(pc::save_screen(), shown);
    setscrptr(-1);
}

TEST_F(Scrnio, ScreenPointerFollowsTheAdapter) {
    EXPECT_EQ(setscrptr(-1), 0xB800);
    EXPECT_EQ(scr_state.scrptr, pc::vram());
    EXPECT_EQ(setscrptr(2), 0xD800);
    putchatrabs(0, 0, 'z', 0x07); // an unseen page
    EXPECT_EQ(at(0, 0).ch, ' ');
    setscrmode(7);
    EXPECT_EQ(setscrptr(-1), 0xB000);
    EXPECT_EQ(scr_state.scrptr, pc::vram());
    setscrmode(99);
    EXPECT_EQ(pc::video_mode(), 15);
}

TEST_F(Scrnio, PushBackStackIsLastInFirstOutWith25Slots) {
    keys("a<F10>");
    for (int i = 1; i <= 25; ++i)
        EXPECT_EQ(ungetkey(1000 + i), 1000 + i);
    EXPECT_EQ(ungetkey(7), 0);
    EXPECT_EQ(scr_state.buffer_cursor, 25);
    int k;
    for (int i = 25; i >= 1; --i) {
        EXPECT_EQ(getkey(k), 0); // codes above 255 are extended
        EXPECT_EQ(k, 1000 + i);
    }
    EXPECT_EQ(scr_state.buffer_cursor, 0);
    EXPECT_EQ(scr_state.buffer_key[1], 0);
    EXPECT_EQ(getkey(k), 'a'); // now from the keyboard
    EXPECT_EQ(k, 97);
    EXPECT_EQ(getkey(k), 0);
    EXPECT_EQ(k, 324);
}

TEST_F(Scrnio, GetkeycSkipsExtendedKeysAndLookkeyPeeks) {
    keys("<Up><F10>q");
    int k = 0;
    EXPECT_EQ(lookkey(k), 1);
    EXPECT_EQ(k, 0x4800); // scan code high, character low
    EXPECT_EQ(getkeyc(), 'q');
    EXPECT_EQ(lookkey(k), 0);
}

TEST_F(Scrnio, OffScreenWritesAreIgnored) {
    pc::screen_image before = pc::save_screen();
    putchatrabs(80, 0, 'x', 0x1E);
    putchatrabs(-1, 3, 'x', 0x1E);
    putchatrabs(0, 25, 'x', 0x1E);
    EXPECT_EQ(pc::save_screen(), before);
    putstratrabs(78, 24, "xyz", 0x1E, 5); // runs past the last cell
    EXPECT_EQ(at(78, 24), (pc::texel{'x', 0x1E}));
    EXPECT_EQ(at(79, 24), (pc::texel{'y', 0x1E}));
}

} // namespace
