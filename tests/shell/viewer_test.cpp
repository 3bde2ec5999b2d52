// The source viewer in-process: a source file in a scratch folder, the
// source window open on a fresh screen, keys from a headless key script;
// showfile browses until the script's F7 or F9, and the cells, the
// viewer's position and the stepping state are checked.
#include "command_codes.h"
#include "screen_state.h"
#include "console.h"
#include "engine_state.h"
#include "popup.h"
#include "runprog.h"
#include "screens.h"
#include "scrnio.h"
#include "video.h"
#include "viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace testsupport;

namespace {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        ASSERT_EQ(orv::popupwindow(0, 0, 80, 20, "ORVANTE", orv::overlap, &orv::scr_state.tccolors, window_), 1);
        orv::set_viewer_frame(0, 0, 79, 19);
        orv::reset_viewer();
        set_lines(-1, -1, -1);
        orv::ri_state.tab_spacing = 8;
        cwd_ = std::make_unique<cwd_guard>(dir_.path());
    }
    void TearDown() override {
        cwd_.reset();
        pc::pc_close();
        orv::reset_viewer();
        orv::resetwindows();
        orv::scrnio_reset();
        pc::video_reset();
        set_lines(-1, -1, -1);
        orv::ri_state.tab_spacing = 8;
        orv::ri_state.stepmode = 1;
    }
    static void set_lines(int brkpt, int actv, int stop) {
        orv::ri_state.brkpt_line = static_cast<std::int16_t>(brkpt);
        orv::ri_state.actv_line = static_cast<std::int16_t>(actv);
        orv::ri_state.stop_line = static_cast<std::int16_t>(stop);
    }
    // Shows `source` as t.rl and browses it with `keys`, which must end
    // with F7 or F9.
    void browse(const std::string &source, const std::string &keys) {
        orv::reset_viewer();
        dir_.write("t.rl", source);
        pc::pc_close();
        script_.clear();
        script_.str(keys);
        dumps_.str("");
        pc::pc_open_headless(script_, dumps_);
        orv::showfile("t.rl");
    }
    // True when the 78 text cells of view row r all have attribute a.
    static bool row_attr(int r, int a) {
        for (int x = 1; x <= orv::view_cols; ++x)
            if (pc::get_cell(x, r).attr != a)
                return false;
        return true;
    }
    // The screen column (1 to 78) of the first ch in view row r; 0 if none.
    static int column_of(char ch, int r) {
        for (int x = 1; x <= orv::view_cols; ++x)
            if (pc::get_cell(x, r).ch == static_cast<unsigned char>(ch))
                return x;
        return 0;
    }
    static std::string repeat(const std::string &s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    }
    static std::string lines(int n) {
        std::string s;
        for (int i = 1; i <= n; ++i)
            s += "LINE " + std::to_string(i) + "\n";
        return s;
    }

    scratch_dir dir_;
    std::unique_ptr<cwd_guard> cwd_;
    orv::wptr window_ = nullptr;
    std::istringstream script_;
    std::ostringstream dumps_;
};

// Each row in its colour: the breakpoint line in 0x4F wins over the
// active line in 0x70; lines outside the source colour nothing.
TEST_F(ViewerTest, RowColoursOfTheActiveAndTheBreakpointLine) {
    struct {
        const char *what;
        int brkpt, actv;
        int attrs[6]; // view rows 1 to 6
    } cases[] = {
        {"none", -1, -1, {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}},
        {"breakpoint on the first line", 0, -1, {0x4F, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}},
        {"executing the first line", -1, 0, {0x70, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}},
        {"both on the first line", 0, 0, {0x4F, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}},
        {"apart", 1, 3, {0x1E, 0x4F, 0x1E, 0x70, 0x1E, 0x1E}},
        {"beyond the source", 7, 9, {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        set_lines(c.brkpt, c.actv, -1);
        browse(lines(5), "<F9>");
        for (int r = 1; r <= 6; ++r)
            EXPECT_TRUE(row_attr(r, c.attrs[r - 1])) << "row " << r;
        EXPECT_EQ(pc::get_cell(79, 1).attr, orv::scr_state.tccolors.brdatr); // the frame stays
    }
}

// Tab stops at screen columns 1, 1 + n, 1 + 2n, ... for tab spacing n.
TEST_F(ViewerTest, TabsWriteBlanksToTheNextStop) {
    struct {
        int spacing;
        const char *line;
        int x_at;
    } cases[] = {
        {8, "\tX", 9}, {3, "\tX", 4}, {8, "AB\tX", 9}, {3, "AB\tX", 4},
        {3, "ABC\tX", 7}, {8, "\t\tX", 17}, {8, "12345678\tX", 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " with spacing " + std::to_string(c.spacing));
        orv::ri_state.tab_spacing = static_cast<std::int16_t>(c.spacing);
        browse(std::string(c.line) + "\n", "<F9>");
        EXPECT_EQ(column_of('X', 1), c.x_at);
        for (int x = 1; x < c.x_at; ++x)
            EXPECT_NE(pc::get_cell(x, 1).ch, '\t');
    }
}

// A tab near the right edge fills blanks only up to column 78.
TEST_F(ViewerTest, TabAtTheEdgeLeavesTheFrame) {
    browse(std::string(75, 'x') + "\tY\n", "<F9>");
    for (int x = 76; x <= 78; ++x)
        EXPECT_EQ(pc::get_cell(x, 1), (pc::texel{' ', 0x1E})) << x;
    EXPECT_EQ(pc::get_cell(79, 1), (pc::texel{0xB3, orv::scr_state.tccolors.brdatr}));
    EXPECT_EQ(column_of('Y', 1), 0);
}

// Where the cursor keys leave the viewer: line, column and top line.
TEST_F(ViewerTest, CursorKeysMoveAndScroll) {
    struct {
        const char *what;
        std::string source, keys;
        int line, column, top;
    } cases[] = {
        {"Down stops on the last line of 10", lines(10), repeat("<Down>", 13) + "<F9>", 10, 0, 0},
        {"PgDn at the top goes to the last line", lines(10), "<PgDn><F9>", 10, 0, 0},
        {"PgDn pages by 18", lines(40), "<PgDn><F9>", 18, 0, 18},
        {"PgDn stops at the last page", lines(40), "<PgDn><PgDn><F9>", 23, 0, 23},
        {"then to the last line", lines(40), "<PgDn><PgDn><PgDn><F9>", 40, 0, 23},
        {"PgUp on the first page to the first cell", lines(40), "<Down><Down><End><PgUp><F9>", 0, 0, 0},
        {"Down at the bottom row scrolls", lines(40), repeat("<Down>", 18) + "<F9>", 18, 0, 1},
        {"Up at the top row scrolls back", lines(40), "<PgDn><Up><F9>", 17, 0, 17},
        {"End then Right on a long line scrolls by one", std::string(100, 'a') + "\n", "<End><Right><F9>", 0,
         78, 0},
        {"Right on a line of 50 at column 78 does nothing", std::string(50, 'a') + "\n", "<End><Right><F9>",
         0, 77, 0},
        {"Left at column 1 scrolls back, to the line's start", std::string(100, 'a') + "\n",
         "<End><Right>" + repeat("<Left>", 79) + "<F9>", 0, 0, 0},
        {"Home after scrolling right", std::string(100, 'a') + "\n", "<End><Right><Right><Home><F9>", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        browse(c.source, c.keys);
        EXPECT_EQ(orv::viewer_line(), c.line);
        EXPECT_EQ(orv::viewer_column(), c.column);
        EXPECT_EQ(orv::viewer_top_line(), c.top);
        EXPECT_EQ(orv::ri_state.stepmode, 0);
    }
}

// F2 sets and clears the breakpoint on the cursor's line; on another line
// it says where the breakpoint is and leaves it.
TEST_F(ViewerTest, OneBreakpoint) {
    browse(lines(5), "<Down><F2><F9>");
    EXPECT_EQ(orv::ri_state.brkpt_line, 1);
    EXPECT_TRUE(row_attr(2, 0x4F));
    set_lines(-1, -1, -1);
    browse(lines(5), "<F2><F2><F9>");
    EXPECT_EQ(orv::ri_state.brkpt_line, -1);
    EXPECT_TRUE(row_attr(1, 0x1E));
    browse(lines(5), "<F2><Down><F2><Space><F9>");
    EXPECT_EQ(orv::ri_state.brkpt_line, 0);
    std::string box = dumps_.str();
    std::size_t at = box.find("=== key 4 ===");
    ASSERT_NE(at, std::string::npos);
    box = box.substr(at, box.find("=== key 5 ===") - at);
    for (const char *text : {"Breakpoint already set at line no: 1",
                             "Clear the earlier break point and reset current line", "Press any key..."})
        EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
    EXPECT_EQ(dumps_.str().find("Breakpoint already", dumps_.str().find("=== key 5 ===")), std::string::npos);
}

// F4 makes the engine run to the cursor's line; F7 and F9 end browsing
// in step mode and without it.
TEST_F(ViewerTest, GoToCursorAndStep) {
    browse(lines(5), "<Down><Down><F4><F9>");
    EXPECT_EQ(orv::ri_state.stop_line, 2);
    EXPECT_EQ(orv::ri_state.stepmode, 0);
    browse(lines(5), "<F7>");
    EXPECT_EQ(orv::ri_state.stepmode, 1);
    EXPECT_EQ(orv::ri_state.stop_line, 2); // until the next reset
}

// Showing the active line scrolls it into view two rows from the top, or
// moves only the highlight when it is in view.
TEST_F(ViewerTest, ShowTheActiveLine) {
    browse(lines(100), "<F9>");
    struct {
        int actv, top, row;
    } steps[] = {{40, 38, 3}, {41, 38, 4}, {55, 38, 18}, {56, 54, 3}, {99, 83, 17}, {1, 0, 2}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.actv);
        orv::ri_state.actv_line = static_cast<std::int16_t>(s.actv);
        orv::ri_state.stepmode = 0;
        orv::show_active_line();
        EXPECT_EQ(orv::ri_state.stepmode, 1);
        EXPECT_EQ(orv::viewer_line(), s.actv);
        EXPECT_EQ(orv::viewer_top_line(), s.top);
        for (int r = 1; r <= orv::view_rows; ++r)
            EXPECT_TRUE(row_attr(r, r == s.row ? 0x70 : 0x1E)) << "row " << r;
    }
}

// The buffer holds the text: CR before LF dropped, any other CR kept, the
// last line without a line end complete.
TEST_F(ViewerTest, TheSourceText) {
    browse("ONE\r\nTWO\rX\r\nLAST", "<F9>");
    ASSERT_EQ(orv::viewer_nlines(), 2);
    EXPECT_EQ(orv::viewer_text(0), "ONE");
    EXPECT_EQ(orv::viewer_text(1), "TWO\rX");
    EXPECT_EQ(orv::viewer_text(2), "LAST");
    EXPECT_EQ(column_of('L', 3), 1); // the last line is drawn
}

} // namespace
