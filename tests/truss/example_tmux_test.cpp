// The roof-truss example in a real terminal: at a shell prompt in an 80 x 25
// tmux window, with config and truss on PATH, the example is compiled,
// linked and consulted with orvante -r, every answer typed once its
// question is the last line of the Output window, to the sections chosen.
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

// The order matters: vlx compiles, vlxlink links the result and orvante consults it, all in the
// folder the shell starts in. ASSERT guards the steps, as a missed prompt would send every later
// answer to the wrong place.
TEST(TrussExampleInTmux, FromTheFirstQuestionToTheSections) {
    ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    for (const char *f : {"truss.rl", "angle.dat", "channel.dat", "isection.dat", "orvinf.db"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));

    tmux_session t({"/bin/sh"}, dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
    // PATH is changed inside the shell, which expands $PATH itself, so the test's own environment
    // stays as it is.
    const std::string commands[] = {
        "PATH='" + fs::path(CONFIG_PATH).parent_path().string() + "':$PATH; export PATH",
        std::string(VLX_PATH) + " truss >/dev/null",
        std::string(VLXLINK_PATH) + " truss",
        std::string(ORVANTE_PATH) + " -r",
    };
    for (const auto &cmd : commands) {
        t.type(cmd);
        ASSERT_TRUE(t.key("Enter")) << cmd;
    }
    // The last row is not a question: the result display waits for a key, so nothing is typed and
    // Space goes on.
    struct {
        const char *prompt;
        const char *typed;
        const char *key;
    } dialogue[] = {
        {"What is the span of the truss, in m?", "12", "Enter"},
        {"What is the rise at the ridge, in m?", "3", "Enter"},
        {"How far apart are the trusses, in m?", "3", "Enter"},
        {"How high above the ground is the roof, in m?", "10", "Enter"},
        {"Which terrain category is the site (Type_1 open to Type_4 city centre)?", "Type_2", "Enter"},
        {"What is the basic wind speed of the site, in m/s?", "39", "Enter"},
        {"Purlin  ISMC125", "", "Space"},
    };
    for (const auto &step : dialogue) {
        ASSERT_TRUE(t.wait_for_output_line(step.prompt))
            << step.prompt << "\n" << t.screen_text();
        // The purlin line is the last of the results, so the rafter and tie lines are looked for
        // now, before Space moves the screen on.
        if (std::string(step.prompt).rfind("Purlin", 0) == 0) {
            std::string screen = t.screen_text();
            EXPECT_NE(screen.find("Rafter  ISA55x55x5  (two angles) for  33.749997  kN:  adequate"),
                      std::string::npos)
                << screen;
            EXPECT_NE(screen.find("Main tie  ISA30x30x4  for  30.186915  kN"), std::string::npos) << screen;
        }
        t.type(step.typed);
        ASSERT_TRUE(t.key(step.key)) << step.prompt << "\n" << t.screen_text();
    }
    ASSERT_TRUE(t.wait_for("Inferencing Over !!!")) << t.screen_text();
    ASSERT_TRUE(t.key("Space"));
    ASSERT_TRUE(t.wait_for("4. Exit Session")) << t.screen_text();
    t.type("4");
    // The menu must be gone first, or the next line would be typed into orvante and not at the
    // shell prompt.
    ASSERT_TRUE(t.wait_without("Exit Session")) << t.screen_text();
    // This has to be the first command after orvante, as $? holds only the latest status. The
    // typed text shows "$?", so the wait for "status 1" cannot be met by the echo of the command
    // itself.
    t.type("echo \"orvante ended with status $?\"");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("orvante ended with status 1")) << t.screen_text();
    t.type("exit");
    ASSERT_TRUE(t.key("Enter"));
    // A plain exit passes on the status of the last command, the echo, hence 0.
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_EQ(read_file(dir.path() / "config.in"), "12.000000  3.000000  4  A_Type  x\n");
    EXPECT_TRUE(fs::exists(dir.path() / "design.out"));
}

} // namespace
