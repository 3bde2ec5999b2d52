// The interactive environment in a real 80 x 25 terminal under tmux: the
// source with the active and the breakpoint line in their colours (read
// with capture-pane -e), a breakpoint set with F2 and Go running to it,
// steps with F7, go to cursor, each pull-down of the menu bar, Load
// refusing a wrong-case name and taking the right one, the operating-system
// shell with the terminal in its normal mode and the screen back after it,
// and Quit with status 1 and the terminal as it was.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Backward chaining for D goes through R3, R2 and R1 in turn, each of
// them on lines of its own.
const char *const steps_rl = "TITLE STEPS\n"  // 1
                             "BOOLEAN A, B, C, D\n"
                             "SET A\n"
                             "GOAL D\n"
                             "RULE R1\n"      // 5
                             "IF A\n"
                             "THEN B\n"
                             "RULE R2\n"
                             "IF B\n"
                             "THEN C\n"       // 10
                             "RULE R3\n"
                             "IF C\n"
                             "THEN D\n"
                             "END\n";

// The colours (SGR foreground and background numbers) in force after the
// escape sequences of `line` up to its character `upto` (all of it when
// upto is -1), starting from fg and bg. capture-pane -e writes a sequence
// only where the colours change, so the state goes on from line to line.
void follow_colours(const std::string &line, int upto, int &fg, int &bg) {
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            std::size_t end = line.find('m', i);
            if (end == std::string::npos)
                return;
            std::string params = line.substr(i + 2, end - i - 2);
            std::size_t at = 0;
            do {
                std::size_t semi = params.find(';', at);
                int p = std::atoi(params.substr(at, semi == std::string::npos ? semi : semi - at).c_str());
                if (p == 0)
                    fg = 39, bg = 49;
                else if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97))
                    fg = p;
                else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107))
                    bg = p;
                at = semi == std::string::npos ? semi : semi + 1;
            } while (at != std::string::npos);
            i = end + 1;
            continue;
        }
        if (column == upto)
            return;
        // One character, UTF-8 continuation bytes included.
        ++i;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
            ++i;
        ++column;
    }
}

const std::pair<int, int> normal{93, 44}, active{30, 47}, breakpoint{97, 41};

// The colours of screen row r (source line r) in column 1, the text
// column right of the source window's frame.
std::pair<int, int> row(const tmux_session &t, int r) {
    auto lines = t.screen_escaped();
    if (r >= static_cast<int>(lines.size()))
        return {-1, -1};
    int fg = 39, bg = 49;
    for (int k = 0; k < r; ++k)
        follow_colours(lines[static_cast<std::size_t>(k)], -1, fg, bg);
    follow_colours(lines[static_cast<std::size_t>(r)], 1, fg, bg);
    return {fg, bg};
}

TEST(EnvironmentInTmux, SourceStepsBreakpointMenusLoadShellAndQuit) {
    ASSERT_FALSE(tmux_session::tmux_path().empty())
        << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    dir.write("steps.rl", steps_rl);
    ASSERT_EQ(run_program({VLX_PATH, "steps"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "steps"}, dir.path()).status, 0);

    tmux_session t({"/usr/bin/env", "SHELL=/bin/sh", ORVANTE_PATH}, dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
    ASSERT_TRUE(t.wait_for("steps.rl")) << t.screen_text();
    ASSERT_TRUE(t.wait_for("Line   1  Col   1")) << t.screen_text();
    EXPECT_EQ(t.display("#{pane_width}x#{pane_height}"), "80x25");
    for (int r = 1; r <= 14; ++r)
        EXPECT_EQ(row(t, r), normal) << r;

    // The breakpoint on line 13 (THEN D).
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(t.key("Down")) << t.screen_text();
    ASSERT_TRUE(t.wait_for("Line  13  Col   1")) << t.screen_text();
    ASSERT_TRUE(t.key_colours("F2"));
    EXPECT_EQ(row(t, 13), breakpoint);

    // F7 starts in step mode: the stop at R3 (line 12), then at R2 (9).
    ASSERT_TRUE(t.key("F7"));
    ASSERT_TRUE(t.wait_for("Line  12  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 12), active);
    EXPECT_EQ(row(t, 13), breakpoint);
    ASSERT_TRUE(t.key("F7"));
    ASSERT_TRUE(t.wait_for("Line   9  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 9), active);
    EXPECT_EQ(row(t, 12), normal);

    // Go to cursor on line 10 (THEN C): R1 runs through, R2 goes on to it.
    ASSERT_TRUE(t.key("Down"));
    ASSERT_TRUE(t.key_colours("F4"));
    ASSERT_TRUE(t.wait_for("Line  10  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 10), active);
    EXPECT_EQ(row(t, 9), normal);

    // Go runs on to the breakpoint, in its colour although it is active.
    ASSERT_TRUE(t.key("F9"));
    ASSERT_TRUE(t.wait_for("Line  13  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 13), breakpoint);
    EXPECT_EQ(row(t, 10), normal);

    // On to the end; r resets, which clears the breakpoint.
    ASSERT_TRUE(t.key("F9"));
    ASSERT_TRUE(t.wait_for("Inferencing Over!")) << t.screen_text();
    ASSERT_TRUE(t.key("r"));
    ASSERT_TRUE(t.wait_for("Line   1  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 13), normal);

    // Each pull-down of the menu bar, Right going on to the next.
    ASSERT_TRUE(t.key("F10"));
    ASSERT_TRUE(t.wait_for("File           Variables           Settings")) << t.screen_text();
    ASSERT_TRUE(t.key("Enter"));
    for (const char *item : {"Os shell", "Volunteer", "cHain mode", "Explanations", "Del watch"}) {
        ASSERT_TRUE(t.wait_for(item)) << item << "\n" << t.screen_text();
        if (std::string(item) != "Del watch") {
            ASSERT_TRUE(t.key("Right"));
        }
    }
    ASSERT_TRUE(t.key("Escape"));
    ASSERT_TRUE(t.wait_without("Del watch")) << t.screen_text();
    ASSERT_TRUE(t.key("Escape"));
    ASSERT_TRUE(t.wait_without("Variables")) << t.screen_text();

    // Load at a stop: STEPS is not the name, steps is.
    ASSERT_TRUE(t.key("F7"));
    ASSERT_TRUE(t.wait_for("Line  12  Col   1")) << t.screen_text();
    ASSERT_TRUE(t.key("F3"));
    ASSERT_TRUE(t.wait_for("Load Rulebase")) << t.screen_text();
    t.type("STEPS");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("Invalid name! Press any key...")) << t.screen_text();
    ASSERT_TRUE(t.key("Space"));
    ASSERT_TRUE(t.wait_without("Invalid name!")) << t.screen_text();
    t.type("steps");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_without("Load Rulebase")) << t.screen_text();
    ASSERT_TRUE(t.wait_for("Line   1  Col   1")) << t.screen_text();
    EXPECT_EQ(row(t, 12), normal);

    // The operating-system shell, in the terminal's normal mode; the
    // environment screen comes back as it was.
    const std::string before_shell = t.screen_text();
    ASSERT_TRUE(t.key("F10"));
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("Os shell")) << t.screen_text();
    ASSERT_TRUE(t.key("o"));
    ASSERT_TRUE(t.wait_for("Type EXIT to return to ORVANTE...")) << t.screen_text();
    t.type("stty -a > stty_in_shell; echo shell-ran");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("\nshell-ran\n")) << t.screen_text(); // the output, not the command
    t.type("exit");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("steps.rl")) << t.screen_text();
    ASSERT_TRUE(t.wait_without("shell-ran")) << t.screen_text();
    EXPECT_EQ(t.screen_text(), before_shell);
    EXPECT_TRUE(tmux_session::cooked(dir.read("stty_in_shell"))) << dir.read("stty_in_shell");

    // Quit: status 1, the terminal as the shell had it.
    ASSERT_TRUE(t.key("M-x"));
    EXPECT_EQ(t.wait_exit(), 1) << t.screen_text();
    EXPECT_EQ(t.display("#{cursor_flag}"), "1");
    EXPECT_EQ(t.display("#{wrap_flag}"), "1");
    EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
}

} // namespace
