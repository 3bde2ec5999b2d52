// The environment's settings, watches and displays in a real 80 x 25
// terminal under tmux: forward chaining and confidence chosen in Settings
// before Go, which the run then follows (its "infer.log"); two watches
// whose values change in the watch window while the run is stepped; the
// status, goal-stack and rule-list displays opened and closed at a stop;
// and the chain mode that cannot change after the first run.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Backward chaining (the rule base's own mode) tries R2 for C and fails:
// with confidence off, A's truth of 60 does not pass. Forward chaining
// with confidence on fires R1 and then R2.
const char *const watched_rl = "TITLE WATCHED\n" // 1
                               "BOOLEAN A, B, C\n"
                               "SET A CF 60\n"
                               "GOAL C\n"
                               "RULE R1\n"     // 5
                               "IF A\n"
                               "THEN B CF 80\n"
                               "RULE R2\n"
                               "IF B\n"
                               "THEN C\n"      // 10
                               "END\n";

// A watch line: the name in 35 columns, ":   " and the value.
std::string watch_line(const std::string &name, const std::string &value) {
    std::string line = name;
    line.resize(35, ' ');
    return line + ":   " + value;
}

class DialogsInTmux : public ::testing::Test {
protected:
    // The menu bar, on to bar item `rights` + 1, its pull-down and the
    // item of hot letter `letter`; the bar's highlight moves in colour only.
    void menu(int rights, const std::string &letter, const std::string &shows) {
        ASSERT_TRUE(t->key("F10")) << t->screen_text();
        for (int i = 0; i < rights; ++i)
            ASSERT_TRUE(t->key_colours("Right")) << t->screen_text();
        ASSERT_TRUE(t->key("Enter")) << t->screen_text();
        ASSERT_TRUE(t->key(letter)) << t->screen_text();
        ASSERT_TRUE(t->wait_for(shows)) << shows << "\n" << t->screen_text();
    }
    // Esc closes the pull-down, then the bar.
    void close_menus() {
        ASSERT_TRUE(t->key("Escape")) << t->screen_text();
        ASSERT_TRUE(t->key("Escape")) << t->screen_text();
        ASSERT_TRUE(t->wait_without("Variables")) << t->screen_text();
    }
    // A display closed with Esc, from the menus.
    void display(const std::string &letter, const std::string &shows) {
        menu(3, letter, shows);
        ASSERT_TRUE(t->key("Escape")) << t->screen_text();
        ASSERT_TRUE(t->wait_without(shows)) << t->screen_text();
        close_menus();
    }
    void watch(const std::string &name) {
        ASSERT_TRUE(t->key("C-F7")) << t->screen_text();
        ASSERT_TRUE(t->wait_for("Watch Variable")) << t->screen_text();
        t->type(name);
        ASSERT_TRUE(t->key("Enter")) << t->screen_text();
        ASSERT_TRUE(t->wait_for(watch_line(name, "BOOL   ????"))) << t->screen_text();
    }

    std::unique_ptr<tmux_session> t;
};

TEST_F(DialogsInTmux, SettingsBeforeGoWatchesWhileSteppingAndDisplays) {
    ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    dir.write("watched.rl", watched_rl);
    ASSERT_EQ(run_program({VLX_PATH, "watched"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "watched"}, dir.path()).status, 0);
    t = std::make_unique<tmux_session>(std::vector<std::string>{ORVANTE_PATH}, dir.path());
    t->timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
    ASSERT_TRUE(t->wait_for("Line   1  Col   1")) << t->screen_text();

    // Forward chaining and confidence on, while browsing before Go.
    menu(2, "h", "Current chaining mode is BACKWARD");
    t->type("forward");
    ASSERT_TRUE(t->key("Enter")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("Chainmode")) << t->screen_text();
    close_menus();
    menu(2, "c", "CONFIDENCE");
    ASSERT_TRUE(t->wait_for("CONFIDENCE     OFF")) << t->screen_text();
    ASSERT_TRUE(t->key("Space")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("CONFIDENCE      ON")) << t->screen_text();
    ASSERT_TRUE(t->key("Escape")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("CONFIDENCE")) << t->screen_text();
    close_menus();

    // Two watches, then steps: B's value comes at the stop after R1's
    // THEN, C's at the end.
    watch("B");
    watch("C");
    ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   6  Col   1")) << t->screen_text();
    EXPECT_NE(t->screen_text().find(watch_line("B", "BOOL   ????")), std::string::npos);

    // The displays at this stop: the status follows the settings.
    menu(3, "s", "goal stack height");
    EXPECT_NE(t->screen_text().find("chainmode            : FORWARD"), std::string::npos) << t->screen_text();
    EXPECT_NE(t->screen_text().find("confidence           : ON"), std::string::npos) << t->screen_text();
    EXPECT_NE(t->screen_text().find("current rule         : R1"), std::string::npos) << t->screen_text();
    ASSERT_TRUE(t->key("Escape")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("goal stack height")) << t->screen_text();
    close_menus();
    ASSERT_TRUE(t->key("C-F3")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("View Goal stack")) << t->screen_text();
    ASSERT_TRUE(t->key("Escape")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("View Goal stack")) << t->screen_text();
    display("r", "View Rule list");

    ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   7  Col   1")) << t->screen_text();
    ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for(watch_line("B", "BOOL   TRUE  [100]"))) << t->screen_text();
    EXPECT_NE(t->screen_text().find(watch_line("C", "BOOL   ????")), std::string::npos) << t->screen_text();
    for (int i = 0; i < 4 && t->screen_text().find("Inferencing Over!") == std::string::npos; ++i)
        ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Inferencing Over!")) << t->screen_text();
    EXPECT_NE(t->screen_text().find(watch_line("C", "BOOL   TRUE  [100]")), std::string::npos)
        << t->screen_text();

    // The run followed the settings: forward from R1, which passed on A's
    // 60 with confidence on.
    std::string log = dir.read("infer.log");
    EXPECT_NE(log.find("TRYING RULE: R1\nRESULT: B = True"), std::string::npos) << log;
    EXPECT_NE(log.find("Chaining Over. Goal reached"), std::string::npos) << log;
    EXPECT_EQ(log.find("BACKTRACKING"), std::string::npos) << log;

    // After the run the chain mode cannot change.
    ASSERT_TRUE(t->key("r")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   1  Col   1")) << t->screen_text();
    menu(2, "h", "Cannot reset chainmode now!");
    EXPECT_EQ(t->screen_text().find("Input new value"), std::string::npos);
    ASSERT_TRUE(t->key("Space")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("Cannot reset chainmode now!")) << t->screen_text();
    close_menus();

    ASSERT_TRUE(t->key("M-x"));
    EXPECT_EQ(t->wait_exit(), 1) << t->screen_text();
}

} // namespace
