// The shell's screens and commands in-process: switchto between the three
// screen records, the menu bar through process_key, the frame editor and
// Del watch leaving the screen, and the Load dialog's names.
#include "command_codes.h"
#include "shell_state.h"
#include "screen_state.h"
#include "console.h"
#include "engine_state.h"
#include "environment.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "toolkit_host.h"
#include "video.h"
#include "viewer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        orv::install_toolkit_host();
        orv::reset_viewer();
        if (orv::sh_state.sl == nullptr)
            orv::build_menus(); // kept, as the program keeps them
        orv::sh_state.env = &env_;
        orv::sh_state.usr = &usr_;
        orv::sh_state.ext = &ext_;
        orv::sh_state.current = orv::sh_state.env;
        orv::sh_state.prev = nullptr;
    }
    void TearDown() override {
        pc::pc_close();
        orv::sh_state.reset();
        orv::set_toolkit_host({});
        orv::scr_state.reset();
        pc::video_reset();
        orv::ri_state.stepmode = 1;
    }
    void keys(const std::string &text) {
        pc::pc_close();
        script_.clear();
        script_.str(text);
        dumps_.str("");
        pc::pc_open_headless(script_, dumps_);
    }
    // Marks the screen shown with a letter in its first cell.
    static void mark(char c) { pc::put_cell(0, 0, {static_cast<std::uint8_t>(c), 0x07}); }
    static char shown() { return static_cast<char>(pc::get_cell(0, 0).ch); }

    orv::screen_type env_, usr_, ext_;
    std::istringstream script_;
    std::ostringstream dumps_;
};

// Each screen keeps what it showed; 0 goes back to the one before the
// last switch, cursor and its visibility included.
TEST_F(ScreensTest, SwitchingKeepsEachScreen) {
    mark('E');
    orv::cursor(0);
    pc::set_cursor_pos(5, 6);
    orv::switchto(2);
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.usr);
    mark('U');
    orv::cursor(1);
    pc::set_cursor_pos(7, 8);
    orv::switchto(0);
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.env);
    EXPECT_EQ(shown(), 'E');
    EXPECT_EQ(orv::sh_state.cursor_status, 0);
    EXPECT_EQ(pc::cursor_x(), 5);
    EXPECT_EQ(pc::cursor_y(), 6);
    orv::switchto(0); // the consultation screen again
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.usr);
    EXPECT_EQ(shown(), 'U');
    EXPECT_EQ(orv::sh_state.cursor_status, 1);
    EXPECT_EQ(pc::cursor_x(), 7);
    orv::switchto(1);
    orv::switchto(1); // shown already: unchanged, and the one before too
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.env);
    EXPECT_EQ(orv::sh_state.prev, orv::sh_state.env);
    EXPECT_EQ(shown(), 'E');
    orv::switchto(3);
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.ext);
}

// The menu bar: Esc gives 0 and does nothing; Go closes the menus and
// comes back as 1004 with step mode off; Quit in it would end the run.
// The shell's reset: no screen, window or menu list, an empty viewer and
// empty watch slots.
TEST_F(ScreensTest, TheShellsResetIsAFreshStart) {
    ASSERT_NE(orv::sh_state.sl, nullptr);
    orv::sh_state.watch_ptr[1] = {"X", 1, 1};
    orv::sh_state.no_watches = 2;
    orv::sh_state.cursor_status = 1;
    orv::sh_state.viewer.line = 7;
    orv::sh_state.last_reset = 3;
    orv::sh_state.reset();
    EXPECT_EQ(orv::sh_state.env, nullptr);
    EXPECT_EQ(orv::sh_state.current, nullptr);
    EXPECT_EQ(orv::sh_state.woutput, nullptr);
    EXPECT_EQ(orv::sh_state.orvmsg, nullptr);
    EXPECT_EQ(orv::sh_state.sl, nullptr);
    EXPECT_EQ(orv::sh_state.sl5, nullptr);
    EXPECT_EQ(orv::sh_state.cursor_status, 0);
    EXPECT_EQ(orv::sh_state.no_watches, 0);
    EXPECT_EQ(orv::sh_state.watch_ptr[1].flag, 0);
    EXPECT_EQ(orv::sh_state.watch_ptr[1].pos, 1);
    EXPECT_EQ(orv::sh_state.viewer.line, 0);
    EXPECT_EQ(orv::sh_state.viewer.lineptr.size(), 1u);
    EXPECT_EQ(orv::sh_state.last_reset, 0);
}

TEST_F(ScreensTest, MenuBarThroughProcessKey) {
    pc::screen_image before = pc::save_screen();
    keys("<Esc>");
    EXPECT_EQ(orv::process_key(orv::CMD_MENU_BAR), 0);
    EXPECT_EQ(pc::save_screen(), before);
    keys("<Enter>g");
    orv::ri_state.stepmode = 1;
    EXPECT_EQ(orv::process_key(orv::CMD_MENU_BAR), orv::CMD_GO);
    EXPECT_EQ(orv::ri_state.stepmode, 0);
    EXPECT_EQ(pc::save_screen(), before);
    keys("<Enter>r");
    EXPECT_EQ(orv::process_key(orv::CMD_MENU_BAR), orv::CMD_RESET);
    keys("<Right><Enter><Esc><Esc>"); // Variables opened and closed
    EXPECT_EQ(orv::process_key(orv::CMD_MENU_BAR), 0);
    EXPECT_NE(dumps_.str().find("Over ride"), std::string::npos);
}

// The frame editor opens over the screen shown and, quit with Esc and Y,
// leaves it as it was; Del watch with no watch set comes back as 5002 and
// leaves the screen as it was.
TEST_F(ScreensTest, FrameEditorAndDelWatchLeaveTheScreen) {
    pc::screen_image before = pc::save_screen();
    orv::wptr top = orv::scr_state.stktop;
    keys("<Esc>Y");
    EXPECT_EQ(orv::process_key(orv::CMD_FRAME_EDITOR), 0);
    EXPECT_EQ(pc::save_screen(), before);
    EXPECT_EQ(orv::scr_state.stktop, top);
    EXPECT_NE(dumps_.str().find("Really want to quit ? (Y/N)"), std::string::npos);
    EXPECT_EQ(orv::process_key(orv::CMD_DEL_WATCH), orv::CMD_DEL_WATCH);
    EXPECT_EQ(pc::save_screen(), before);
    EXPECT_EQ(orv::process_key(2009), 2009); // no item: nothing, the code back
    EXPECT_EQ(orv::process_key('a'), 'a');
}

// The Load dialog takes a name of the run file's directory, exactly; a
// name with ".rl" is cut at its dot.
TEST_F(ScreensTest, LoadDialogNames) {
    orv::rbase_list base2{"base2", 0, nullptr}, first{"first", 0, &base2};
    orv::ri_state.rbase_list_ptr = &first;
    struct {
        const char *typed;
        int result;
        const char *taken;
        bool refused;
    } cases[] = {
        {"base2\n", 1, "base2", false},
        {"base2.rl\n", 1, "base2", false},
        {"BASE2\n<Space>first\n", 1, "first", true},
        {"<Esc>", 0, "", false},
        {"\n", 0, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        orv::ri_state.curr_rbase.clear();
        keys(c.typed);
        EXPECT_EQ(orv::get_rulebase_to_Load(), c.result);
        EXPECT_EQ(orv::ri_state.curr_rbase, c.taken);
        EXPECT_EQ(dumps_.str().find("Invalid name! Press any key...") != std::string::npos, c.refused);
    }
    orv::ri_state.rbase_list_ptr = nullptr;
    orv::ri_state.curr_rbase.clear();
}

} // namespace
