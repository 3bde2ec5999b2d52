// Video memory services and the teletype writer.
#include "screentext.h"
#include "tty.h"
#include "video.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pc;

namespace {

class Video : public ::testing::Test {
protected:
    void SetUp() override { video_reset(); }
    static std::string line(int row) { return screen_line(vram(), row); }
    static void fill_rows() {
        for (int y = 0; y < screen_rows; ++y)
            for (int x = 0; x < screen_cols; ++x)
                put_cell(x, y, texel{static_cast<std::uint8_t>('A' + y), 0x07});
    }
};

TEST_F(Video, ImagesAreCopies) {
    put_cell(1, 1, texel{'x', 0x1E});
    screen_image img = save_screen();
    put_cell(1, 1, texel{'y', 0x07});
    EXPECT_EQ(img[81], (texel{'x', 0x1E}));
    restore_screen(img);
    EXPECT_EQ(get_cell(1, 1), (texel{'x', 0x1E}));
}

// Each writer marks the rows it touches, and only those; taking the marks
// clears them.
TEST_F(Video, WritersMarkTheRowsTheyTouch) {
    auto rows = [](int first, int last) {
        std::uint32_t r = 0;
        for (int y = first; y <= last; ++y)
            r |= row_bit(y);
        return r;
    };
    screen_image img = save_screen();
    struct {
        const char *what;
        std::function<void()> write;
        std::uint32_t marked;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"one cell", [] { put_cell(3, 5, texel{'x', 7}); }, row_bit(5)},
        {"off the screen", [] { put_cell(80, 5, texel{'x', 7}); put_cell(0, 25, texel{'x', 7}); }, 0},
        {"reads", [] { (void)get_cell(1, 1); (void)vram_cells(); (void)save_screen(); }, 0},
        {"window scrolled up", [] { scroll_window(1, 1, 2, 78, 7, 7); }, rows(2, 7)},
        {"window scrolled down", [] { scroll_window(-2, 0, 20, 79, 30, 7); }, rows(20, 24)},
        {"window blanked", [] { scroll_window(0, 5, 0, 6, 0, 7); }, row_bit(0)},
        {"empty window", [] { scroll_window(1, 10, 3, 9, 4, 7); }, 0},
        {"teletype", [] { set_cursor_pos(78, 10); tty_write("abc"); }, rows(10, 11)},
        {"teletype scrolls", [] { set_cursor_pos(0, 24); tty_write("\n"); }, rows(0, 24)},
        {"screen cleared", [] { clear_screen(); }, all_rows},
        {"image put back", [img] { restore_screen(img); }, all_rows},
        {"mode set", [] { set_video_mode(3); }, all_rows},
        {"power-on state", [] { video_reset(); }, all_rows},
        {"writable pointer", [] { vram()[81] = texel{'y', 7}; }, all_rows},
        {"marked by its writer", [] { unmarked_vram()[81] = texel{'z', 7}; mark_rows(row_bit(1) | row_bit(30)); },
         row_bit(1)},
    };
    for (const auto &c : cases) {
        (void)take_changed_rows();
        c.write();
        EXPECT_EQ(take_changed_rows(), c.marked) << c.what;
        EXPECT_EQ(take_changed_rows(), 0u) << c.what;
    }
}

TEST_F(Video, OffScreenCellsAreIgnored) {
    screen_image before = save_screen();
    put_cell(80, 0, texel{'x', 1});
    put_cell(-1, 3, texel{'x', 1});
    put_cell(0, 25, texel{'x', 1});
    EXPECT_EQ(save_screen(), before);
    EXPECT_EQ(get_cell(100, 100), (texel{' ', 0x07}));
}

TEST_F(Video, ScrollWindowUpDownAndBlank) {
    fill_rows();
    scroll_window(2, 10, 5, 19, 9, 0x4F); // rows 5..9, columns 10..19
    EXPECT_EQ(get_cell(10, 5).ch, 'A' + 7);
    EXPECT_EQ(get_cell(19, 7).ch, 'A' + 9);
    EXPECT_EQ(get_cell(10, 8), (texel{' ', 0x4F}));
    EXPECT_EQ(get_cell(10, 9), (texel{' ', 0x4F}));
    EXPECT_EQ(get_cell(9, 5).ch, 'A' + 5);  // left of the rectangle
    EXPECT_EQ(get_cell(10, 10).ch, 'A' + 10); // below it
    fill_rows();
    scroll_window(-1, 0, 0, 79, 2, 0x07);
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(get_cell(0, 1).ch, 'A');
    EXPECT_EQ(get_cell(0, 2).ch, 'B');
    EXPECT_EQ(get_cell(0, 3).ch, 'D');
    fill_rows();
    scroll_window(0, 0, 0, 79, 24, 0x17);
    for (int y = 0; y < screen_rows; ++y)
        EXPECT_EQ(get_cell(40, y), (texel{' ', 0x17}));
    fill_rows();
    scroll_window(30, 0, 20, 79, 22, 0x07); // more lines than the height
    EXPECT_EQ(line(20) + line(21) + line(22), "");
    EXPECT_EQ(get_cell(0, 23).ch, 'A' + 23);
    fill_rows();
    scroll_window(1, 70, 23, 200, 40, 0x07); // cut to the screen
    EXPECT_EQ(get_cell(79, 23).ch, 'A' + 24);
    EXPECT_EQ(get_cell(79, 24).ch, ' ');
}

// Every scroll, of a window of any width (a window with few cells beside
// it moves in one piece), against a cell-by-cell model: the cells inside
// move or are blanked, those outside stay.
TEST_F(Video, ScrollWindowMatchesACellByCellModel) {
    std::srand(6);
    auto pick = [](int n) { return std::rand() % n; };
    for (int trial = 0; trial < 2000; ++trial) {
        for (int i = 0; i < screen_cells; ++i)
            put_cell(i % screen_cols, i / screen_cols,
                     texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))});
        screen_image was = save_screen();
        int x = pick(3) ? pick(5) : pick(screen_cols), x1 = pick(3) ? screen_cols - 1 - pick(5) : pick(screen_cols);
        int y = pick(screen_rows), y1 = pick(screen_rows), n = pick(2 * screen_rows) - screen_rows;
        auto a = static_cast<std::uint8_t>(pick(256));
        scroll_window(n, x, y, x1, y1, a);
        int height = y1 - y + 1;
        for (int r = 0; r < screen_rows; ++r)
            for (int c = 0; c < screen_cols; ++c) {
                texel want = was[r * screen_cols + c];
                if (x <= x1 && y <= y1 && c >= x && c <= x1 && r >= y && r <= y1) {
                    int src = n == 0 || n >= height || -n >= height ? -1 : r + n;
                    want = src >= y && src <= y1 ? was[src * screen_cols + c] : texel{' ', a};
                }
                ASSERT_EQ(get_cell(c, r), want) << "trial " << trial << " cell " << c << "," << r << ": scroll "
                                                << n << " of " << x << "," << y << " to " << x1 << "," << y1;
            }
    }
}

TEST_F(Video, CursorShapeAndModes) {
    set_cursor_shape(0x20, 0);
    EXPECT_FALSE(cursor_visible());
    set_cursor_shape(1, 13);
    EXPECT_TRUE(cursor_visible());
    put_cell(0, 0, texel{'x', 0x07});
    set_cursor_pos(5, 5);
    set_video_mode(7);
    EXPECT_EQ(video_mode(), 7);
    EXPECT_EQ(get_cell(0, 0).ch, ' ');
    EXPECT_EQ(cursor_x(), 0);
    EXPECT_EQ(active_page(), 0);
}

TEST_F(Video, TeletypeLineEndsTabsAndBackspace) {
    tty_write("ab\ncd\r\tX\by");
    EXPECT_EQ(line(0), "ab");
    EXPECT_EQ(line(1), "        y");
    EXPECT_EQ(cursor_x(), 9);
    EXPECT_EQ(cursor_y(), 1);
}

TEST_F(Video, TeletypeWrapsAtColumn80AndScrollsAtRow25) {
    tty_write(std::string(85, 'x'));
    EXPECT_EQ(line(0), std::string(80, 'x'));
    EXPECT_EQ(line(1), "xxxxx");
    video_reset();
    for (int i = 0; i < 26; ++i)
        tty_printf("line %d\n", i);
    EXPECT_EQ(line(0), "line 2");
    EXPECT_EQ(line(23), "line 25");
    EXPECT_EQ(line(24), "");
    EXPECT_EQ(cursor_y(), 24);
    // Text keeps the cells' attributes.
    video_reset();
    put_cell(0, 0, texel{' ', 0x4F});
    tty_write("Q");
    EXPECT_EQ(get_cell(0, 0), (texel{'Q', 0x4F}));
}

TEST_F(Video, TeletypeFromOffScreenCursor) {
    set_cursor_pos(80, 3); // where a write up to the last column leaves it
    tty_write("z");
    EXPECT_EQ(get_cell(0, 4).ch, 'z');
}

} // namespace
