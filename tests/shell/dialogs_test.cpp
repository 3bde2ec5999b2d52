// The environment's dialogs in-process, over variables made by hand: Esc
// at every name prompt removes every window it opened; the watch table's
// slots; the value lines of the watch window; typed numbers checked
// against their fields (never wrapped) in Define and the settings; the
// chain mode locked once the engine has run.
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
#include "var_dialogs.h"
#include "video.h"
#include "viewer.h"
#include "watches.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        orv::install_toolkit_host();
        orv::reset_viewer();
        orv::sh_state.env = &env_;
        orv::sh_state.usr = &usr_;
        orv::sh_state.ext = &ext_;
        orv::sh_state.current = orv::sh_state.env;
        orv::sh_state.prev = nullptr;
        ASSERT_EQ(orv::popupwindow(0, 21, 80, 5, "watch", orv::overlap, &orv::scr_state.msgcolors, orv::sh_state.watchwindow), 1);
        orv::clear_watches();
        const char *names[] = {"answer", "COUNT", "SIZE", "COLOUR", "PARTS"};
        const std::uint8_t types[] = {orv::BOOLEAN_TYPE, orv::INTEGER_TYPE, orv::DOUBLE_TYPE, orv::STRING_TYPE,
                                      orv::GROUP_TYPE};
        for (int i = 0; i < 5; ++i) {
            vars_[i].name = names[i];
            vars_[i].type = types[i];
            orv::ri_state.locvar.push_back(&vars_[i]);
            orv::ri_state.maptable.push_back(static_cast<std::int16_t>(i + 1));
        }
    }
    void TearDown() override {
        orv::ri_state.locvar.clear();
        orv::ri_state.maptable.clear();
        orv::ri_state.inferencing_flag = 0;
        orv::ri_state.chain = 0;
        orv::ri_state.threshold = 50;
        orv::ri_state.tab_spacing = 8;
        orv::clear_watches();
        pc::pc_close();
        orv::sh_state.reset();
        orv::set_toolkit_host({});
        orv::scr_state.reset();
        pc::video_reset();
    }
    void keys(const std::string &text) {
        pc::pc_close();
        script_.clear();
        script_.str(text);
        dumps_.str("");
        pc::pc_open_headless(script_, dumps_);
    }
    static std::string row(int y) {
        std::string s;
        for (int x = 0; x < pc::screen_cols; ++x)
            s += static_cast<char>(pc::get_cell(x, y).ch);
        return s;
    }
    orv::var_type &var(int i) { return vars_[i]; }

    orv::var_type vars_[5];
    orv::screen_type env_, usr_, ext_;
    std::istringstream script_;
    std::ostringstream dumps_;
};

// Esc, or Enter as the first key, at the name prompt of every command that
// asks for a variable: the screen and the window stack are as before, the
// dialog window included, and the variable is unchanged.
TEST_F(DialogsTest, CancelAtTheNamePromptRemovesEveryWindow) {
    var(0).defined = 1;
    var(0).info.bool_val = {1, 70};
    const int codes[] = {orv::CMD_CLEAR,    orv::CMD_HIDE,   orv::CMD_VOLUNTEER, orv::CMD_OVERRIDE,
                         orv::CMD_DEFINE,   orv::CMD_UNDEFINE, orv::CMD_EXPAND, orv::CMD_SHOW,
                         orv::CMD_ADD_WATCH};
    for (int code : codes) {
        for (const char *cancel : {"<Esc>", "\n"}) {
            SCOPED_TRACE(std::to_string(code) + " " + cancel);
            pc::screen_image before = pc::save_screen();
            orv::wptr top = orv::scr_state.stktop;
            keys(cancel);
            EXPECT_EQ(orv::process_key(code), 0);
            EXPECT_EQ(pc::save_screen(), before);
            EXPECT_EQ(orv::scr_state.stktop, top);
            EXPECT_EQ(orv::sh_state.orvmsg, nullptr);
            EXPECT_NE(dumps_.str().find("Input"), std::string::npos); // the prompt was shown
        }
    }
    EXPECT_TRUE(var(0).defined);
    EXPECT_EQ(var(0).info.bool_val.conf, 70);
    EXPECT_FALSE(var(0).clear || var(0).hide || var(0).volunteerable || var(0).overridable);
    EXPECT_EQ(orv::sh_state.no_watches, 0);
}

// Slots fill from 0; a fourth watch replaces the third's name and the
// count stays 3; Del watch frees from the top, and with none set returns
// 5002 and changes nothing.
TEST_F(DialogsTest, WatchSlots) {
    for (int i = 0; i < 4; ++i)
        orv::add_watch(&var(i));
    EXPECT_EQ(orv::sh_state.no_watches, 3);
    EXPECT_EQ(orv::sh_state.watch_ptr[0].name, "answer");
    EXPECT_EQ(orv::sh_state.watch_ptr[1].name, "COUNT");
    EXPECT_EQ(orv::sh_state.watch_ptr[2].name, "COLOUR");
    EXPECT_EQ(row(23).substr(1, 6), "COLOUR");
    keys("");
    EXPECT_EQ(orv::process_key(orv::CMD_DEL_WATCH), 0);
    EXPECT_EQ(orv::sh_state.no_watches, 2);
    EXPECT_EQ(orv::sh_state.watch_ptr[2].flag, 0);
    EXPECT_EQ(row(23).substr(1, 77), std::string(77, ' '));
    EXPECT_EQ(orv::process_key(orv::CMD_DEL_WATCH), 0);
    EXPECT_EQ(orv::process_key(orv::CMD_DEL_WATCH), 0);
    EXPECT_EQ(orv::sh_state.no_watches, 0);
    EXPECT_EQ(orv::process_key(orv::CMD_DEL_WATCH), orv::CMD_DEL_WATCH);
    EXPECT_EQ(orv::sh_state.no_watches, 0);
}

// The watch window's lines: name in 35 columns, ":   ", the type's tag
// and the value; a DOUBLE's value cut to 15 characters, a STRING's to 25,
// a name that is no variable "????", a GROUP nothing after ":   ".
TEST_F(DialogsTest, WatchLines) {
    const std::string pad29(29, ' ');
    orv::add_watch(&var(0));
    EXPECT_EQ(orv::get_value_string(0), "answer" + pad29 + ":   BOOL   ????");
    var(0).defined = 1;
    var(0).info.bool_val = {1, 80};
    EXPECT_EQ(orv::get_value_string(0), "answer" + pad29 + ":   BOOL   TRUE  [80]");
    var(2).defined = 1;
    var(2).info.doublenum = {1e300, 50};
    orv::add_watch(&var(2));
    EXPECT_EQ(orv::get_value_string(1), "SIZE" + std::string(31, ' ') + ":   DBL    100000000000000 [50]");
    var(3).defined = 1;
    var(3).info.single.value = std::string(40, 'x');
    var(3).info.single.conf = 9;
    orv::add_watch(&var(3));
    EXPECT_EQ(orv::get_value_string(2).substr(39), "SNGL   " + std::string(25, 'x') + " [9]");
    orv::sh_state.watch_ptr[2].name = std::string(99, 'N'); // follows its name, which is no variable here
    EXPECT_EQ(orv::get_value_string(2), std::string(35, 'N') + ":          ????");
    orv::sh_state.watch_ptr[2].name = "PARTS";
    EXPECT_EQ(orv::get_value_string(2), "PARTS" + std::string(30, ' ') + ":   ");
    orv::del_watch();
    EXPECT_EQ(orv::get_value_string(2), std::string(77, ' '));
    orv::print_watch_values();
    EXPECT_EQ(row(22).substr(1, 78), "SIZE" + std::string(31, ' ') + ":   DBL    100000000000000 [50]" +
                                         std::string(77 - 66, ' ') + " ");
    EXPECT_EQ(pc::get_cell(1, 22).attr, 0x79);
    EXPECT_EQ(pc::get_cell(77, 22).attr, 0x79);
}

// Define Variable on COUNT (no range): a value beyond 16 bits or a long
// line of digits is out of range, never wrapped; a confidence beyond an
// int likewise; the confidence is cut to 0..100; Esc does not leave.
TEST_F(DialogsTest, DefineChecksTypedNumbers) {
    struct {
        const char *lines;
        int value, conf;
        bool out_of_range, invalid;
    } cases[] = {
        {"70000 [50]\n5 [50]\n", 5, 50, true, false},
        {"99999999999999999999 [50]\n-32768 [150]\n", -32768, 100, true, false},
        {"1 [99999999999]\n1 [-5]\n", 1, 0, true, false},
        {"\n7\n32767 [1]\n", 32767, 1, false, true},
        {"<Esc>\n3 [5]\n", 3, 5, false, true}, // Esc is ignored there, the empty line is invalid
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        keys(std::string(c.lines) + "<Space>");
        orv::redefine_variable(&var(1), 1);
        EXPECT_EQ(var(1).info.intnum.value, c.value);
        EXPECT_EQ(var(1).info.intnum.conf, c.conf);
        EXPECT_TRUE(var(1).defined);
        EXPECT_EQ(var(1).explain_flag, orv::EXPLAIN_GIVEN);
        std::string shown = dumps_.str();
        EXPECT_EQ(shown.find("Out of range. Try again") != std::string::npos, c.out_of_range);
        EXPECT_EQ(shown.find("Invalid input. Try again") != std::string::npos, c.invalid);
        EXPECT_EQ(orv::sh_state.orvmsg, nullptr);
    }
}

// Threshold and tab spacing take a line of digits in their range; other
// lines beep and are read again; an empty line or Esc leaves the value.
TEST_F(DialogsTest, NumberSettings) {
    struct {
        int code;
        const char *lines;
        int expected;
    } cases[] = {
        {orv::CMD_THRESHOLD, "101\n-5\nabc\n99999999999999999999\n0\n", 0},
        {orv::CMD_THRESHOLD, "100\n", 100},
        {orv::CMD_THRESHOLD, "\n", 100},
        {orv::CMD_THRESHOLD, "42<Esc>", 100},
        {orv::CMD_TAB_SPACING, "2\n9\n 4\n3\n", 3},
        {orv::CMD_TAB_SPACING, "8\n", 8},
        {orv::CMD_TAB_SPACING, "\n", 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        orv::wptr top = orv::scr_state.stktop;
        keys(c.lines);
        EXPECT_EQ(orv::process_key(c.code), 0);
        int now = c.code == orv::CMD_THRESHOLD ? orv::ri_state.threshold : orv::ri_state.tab_spacing;
        EXPECT_EQ(now, c.expected);
        EXPECT_EQ(orv::scr_state.stktop, top);
        EXPECT_EQ(orv::sh_state.orvmsg, nullptr);
    }
}

// The chain mode by a line's first letter, before the engine has run;
// afterwards the dialog only says it cannot change.
TEST_F(DialogsTest, ChainModeUntilTheFirstRun) {
    struct {
        const char *lines;
        int chain;
    } cases[] = {{"forward\n", 1}, {"x\nHybrid\n", 2}, {"b\n", 0}, {"<Esc>", 0}, {"f<Esc>", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        keys(c.lines);
        orv::process_key(orv::CMD_CHAIN_MODE);
        EXPECT_EQ(orv::ri_state.chain, c.chain);
    }
    orv::ri_state.inferencing_flag = 1;
    keys("<Space>f\n");
    orv::process_key(orv::CMD_CHAIN_MODE);
    EXPECT_EQ(orv::ri_state.chain, 0);
    EXPECT_NE(dumps_.str().find("   Cannot reset chainmode now!"), std::string::npos);
    EXPECT_EQ(dumps_.str().find("Input new value"), std::string::npos);
}

// Confidence and goal selection: Enter and Space toggle, other keys are
// ignored, Esc ends.
TEST_F(DialogsTest, OnOffSwitches) {
    orv::ri_state.conf_on = 0;
    keys("\nx<Space><Space><Esc>");
    orv::process_key(orv::CMD_CONFIDENCE);
    EXPECT_EQ(orv::ri_state.conf_on, 1);
    orv::ri_state.goalsel_on = 1;
    keys("<Space><Esc>");
    orv::process_key(orv::CMD_GOALSELECT);
    EXPECT_EQ(orv::ri_state.goalsel_on, 0);
    EXPECT_NE(dumps_.str().find("GOALSELECT      ON"), std::string::npos);
    EXPECT_NE(dumps_.str().find("GOALSELECT     OFF"), std::string::npos);
    orv::ri_state.conf_on = 0;
}

} // namespace
