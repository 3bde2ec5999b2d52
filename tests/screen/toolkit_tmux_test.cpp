// The toolkit test program in a real terminal under tmux.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace testsupport;

namespace {

class ToolkitTmux : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmux_session::tmux_path().empty())
            << "tmux is not installed (scripts/deps installs it)";
    }
    scratch_dir dir;
};

// The terminal after the program: cooked, cursor shown, autowrap back.
void expect_terminal_restored(const tmux_session &t) {
    EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
    EXPECT_EQ(t.display("#{cursor_flag}"), "1");
    EXPECT_EQ(t.display("#{wrap_flag}"), "1");
}

TEST_F(ToolkitTmux, BoundKeysWindowsAndANormalEnd) {
    tmux_session t({TOOLKIT_DEMO}, dir.path());
    ASSERT_TRUE(t.wait_for("Input")) << t.screen_text();
    EXPECT_EQ(t.display("#{pane_width}x#{pane_height}"), "80x25");
    auto first = t.screen();
    ASSERT_EQ(first.size(), 25u);
    EXPECT_NE(first[0].find(" Output "), std::string::npos);
    EXPECT_EQ(first[0].substr(0, 3), "┌");
    EXPECT_NE(first[22].find(" Input "), std::string::npos);
    EXPECT_EQ(t.display("#{cursor_flag}"), "0"); // hidden by the program

    // Every key the environment binds, as tmux sends it.
    struct {
        const char *tmux_key;
        const char *shown;
    } keys[] = {
        {"a", "key 97  a"},          {"F9", "key 323  F9"},       {"F2", "key 316  F2"},
        {"F3", "key 317  F3"},       {"F4", "key 318  F4"},       {"F6", "key 320  F6"},
        {"F7", "key 321  F7"},       {"F8", "key 322  F8"},       {"F10", "key 324  F10"},
        {"C-F1", "key 350  C-F1"},   {"C-F2", "key 351  C-F2"},   {"C-F3", "key 352  C-F3"},
        {"C-F4", "key 353  C-F4"},   {"C-F7", "key 356  C-F7"},   {"C-F8", "key 357  C-F8"},
        {"C-F10", "key 359  C-F10"}, {"M-F5", "key 364  A-F5"},   {"M-x", "key 301  A-x"},
        {"C-f", "key 6  C-f"},       {"Home", "key 327  Home"},   {"Up", "key 328  Up"},
        {"PPage", "key 329  PgUp"},  {"Left", "key 331  Left"},   {"Right", "key 333  Right"},
        {"End", "key 335  End"},     {"Down", "key 336  Down"},   {"NPage", "key 337  PgDn"},
        {"BSpace", "key 8  BS"},     {"Enter", "key 13  Enter"},  {"Escape", "key 27  Esc"},
        {"Space", "key 32   "},
    };
    for (const auto &k : keys) {
        ASSERT_TRUE(t.key(k.tmux_key)) << k.tmux_key;
        EXPECT_TRUE(t.wait_for(k.shown)) << k.tmux_key << "\n" << t.screen_text();
    }

    // A pop-up over the Output window, then the screen exactly as it was,
    // but for the line listing r (the listing is full, so it moved up one).
    auto before = t.screen();
    ASSERT_TRUE(t.key("p"));
    ASSERT_TRUE(t.wait_for("window 1"));
    EXPECT_NE(t.screen()[5].find("┌───────── Pop-up 1 ─────────┐"), std::string::npos);
    ASSERT_TRUE(t.key("r"));
    ASSERT_TRUE(t.wait_for("key 114  r")) << t.screen_text();
    auto after = t.screen();
    EXPECT_EQ(after[0], before[0]);
    for (size_t row = 1; row < 20; ++row)
        EXPECT_EQ(after[row], before[row + 1]) << row;
    EXPECT_EQ(after[21], before[21]);

    ASSERT_TRUE(t.key("q"));
    ASSERT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_NE(t.screen_text().find("toolkit test ended"), std::string::npos);
    expect_terminal_restored(t);
}

TEST_F(ToolkitTmux, TerminalRestoredAfterSignals) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        tmux_session t({TOOLKIT_DEMO}, dir.path());
        ASSERT_TRUE(t.wait_for("Input"));
        int pid = t.program_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        EXPECT_EQ(t.wait_exit(), 128 + sig) << sig << "\n" << t.screen_text();
        expect_terminal_restored(t);
    }
}

TEST_F(ToolkitTmux, CtrlCInterrupts) {
    tmux_session t({TOOLKIT_DEMO}, dir.path());
    ASSERT_TRUE(t.wait_for("Input"));
    ASSERT_TRUE(t.key("C-c"));
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT) << t.screen_text();
    expect_terminal_restored(t);
}

TEST_F(ToolkitTmux, TerminalRestoredAfterAFatalEnd) {
    tmux_session t({TOOLKIT_DEMO}, dir.path());
    ASSERT_TRUE(t.wait_for("Input"));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 3) << t.screen_text();
    expect_terminal_restored(t);
}

TEST_F(ToolkitTmux, TooSmallTerminalIsRefused) {
    tmux_session t({TOOLKIT_DEMO}, dir.path(), 70, 20);
    EXPECT_EQ(t.wait_exit(), 1) << t.screen_text();
    auto lines = t.screen();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "This program needs a terminal of at least 80 columns and 25 rows;") << t.screen_text();
    EXPECT_EQ(lines[1], "this one has 70 columns and 20 rows.") << t.screen_text();
    expect_terminal_restored(t);
}

} // namespace
