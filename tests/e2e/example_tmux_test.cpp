// The README's main job in a real terminal: at a shell prompt in an 80 x 25
// tmux window the example knowledge base is compiled, linked and consulted
// with orvante -r, every answer typed as a person would, to the end of the
// consultation; afterwards the terminal is as the shell had it.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

TEST(ExampleInTmux, MainJobRunsToTheEndAndRestoresTheTerminal) {
    ASSERT_FALSE(tmux_session::tmux_path().empty())
        << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    for (const char *f : {"pump.rl", "pumpvars.rl", "seal.rl"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));

    tmux_session t({"/bin/sh"}, dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
    const std::string commands[] = {
        std::string(VLX_PATH) + " pump >/dev/null",
        std::string(VLX_PATH) + " seal >/dev/null",
        std::string(VLXLINK_PATH) + " pump",
        std::string(ORVANTE_PATH) + " -r",
    };
    for (const auto &cmd : commands) {
        t.type(cmd);
        ASSERT_TRUE(t.key("Enter")) << cmd;
    }

    // The prompts in the order the consultation shows them, each answered
    // once it is the last line of the Output window (the integer reader
    // drops keys typed ahead); with confidence on every answer is followed
    // by its confidence.
    struct {
        const char *prompt;
        const char *typed;
        const char *key;
    } dialogue[] = {
        {"What percentage of the fluid is solid matter?", "0", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"What total head must the pump deliver, in metres?", "50", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"What is the viscosity of the fluid, in centipoise?", "20", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"What flow rate is needed, in litres per second?", "30", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"The duty is light: a standard motor and bearings will do.", "", "Space"},
        {"Do you wish to do so? (y/n)", "n", "Enter"}, // volunteer the power?
        {"What pump efficiency can be assumed (0.3 to 0.9)?", "0.7", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"Where will the pump stand?", "", "Enter"}, // the menu's first item, INDOOR
        {"Confidence ?", "100", "Enter"},
        {"This value is overridable. Do you wish to do so? (y/n)", "n", "Enter"},
        {"Drive:  ELECTRIC MOTOR  for  21.021429  kW", "", "Space"},
        {"True or False (t/f) ?", "f", "Enter"},
        {"Confidence ?", "100", "Enter"},
        {"Shaft seal:  MECHANICAL SEAL  for the  CENTRIFUGAL  pump", "", "Space"},
    };
    for (const auto &step : dialogue) {
        ASSERT_TRUE(t.wait_for_output_line(step.prompt))
            << step.prompt << "\n" << t.screen_text();
        t.type(step.typed);
        ASSERT_TRUE(t.key(step.key)) << step.prompt << "\n" << t.screen_text();
    }
    ASSERT_TRUE(t.wait_for("Inferencing Over !!!")) << t.screen_text();
    ASSERT_TRUE(t.wait_for("Strike any key to continue")) << t.screen_text();
    EXPECT_EQ(t.display("#{pane_width}x#{pane_height}"), "80x25");
    EXPECT_EQ(t.display("#{cursor_flag}"), "0"); // hidden while orvante runs

    // How: PUMP TYPE is global; the rule of pump that concluded it is named
    // although seal is the rule base loaded now.
    ASSERT_TRUE(t.key("Space"));
    ASSERT_TRUE(t.wait_for("4. Exit Session")) << t.screen_text();
    ASSERT_TRUE(t.key("2"));
    ASSERT_TRUE(t.wait_for("Select the variable required :")) << t.screen_text();
    std::string list = t.screen_text();
    std::size_t at = list.find(".) PUMP TYPE ");
    ASSERT_NE(at, std::string::npos) << list;
    std::size_t open = list.rfind('(', at);
    t.type(list.substr(open + 1, at - open - 1));
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("From the rule \"THIN FLUID\"")) << t.screen_text();
    EXPECT_NE(t.screen_text().find("Value of 'PUMP TYPE' : CENTRIFUGAL  (SINGLE)"), std::string::npos)
        << t.screen_text();

    // Exit Session ends orvante; the shell is back, and so is its terminal.
    ASSERT_TRUE(t.key("Space"));
    ASSERT_TRUE(t.wait_for("4. Exit Session")) << t.screen_text();
    t.type("4");
    ASSERT_TRUE(t.wait_without("Exit Session")) << t.screen_text();
    t.type("echo \"orvante ended with status $?\"");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("orvante ended with status 1")) << t.screen_text();
    EXPECT_EQ(t.display("#{cursor_flag}"), "1");
    EXPECT_EQ(t.display("#{wrap_flag}"), "1");
    t.type("exit");
    ASSERT_TRUE(t.key("Enter"));
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
}

} // namespace
