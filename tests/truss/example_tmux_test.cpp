// The roof-truss example in a real terminal: at a shell prompt in an 80 x 25
// tmux window, with config and truss on PATH, the example is compiled,
// linked and consulted with orvante -r, every answer typed once its
// question is the last line of the Output window, the terrain category
// chosen from its menu with the arrow keys, to the design.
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

TEST(TrussExampleInTmux, FromTheFirstQuestionToTheSections) {
    ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    for (const char *f : {"truss.rl", "angle.dat", "channel.dat", "isection.dat", "groupword.dat", "orvinf.db"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));

    tmux_session t({"/bin/sh"}, dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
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
    struct {
        const char *prompt;
        const char *typed;
        const char *key;
    } dialogue[] = {
        {"What is the span of the truss, in m?", "12", "Enter"},
        {"What is the rise at the ridge, in m?", "3", "Enter"},
        {"How far apart are the trusses, in m?", "3", "Enter"},
        {"How high above the ground is the roof, in m?", "10", "Enter"},
        {"Which terrain category is the site (Type_1 open to Type_4 city centre)?", "", ""},
        {"What is the basic wind speed of the site, in m/s?", "39", "Enter"},
        {"Purlin:    ISMC125  under  DEAD & LIVE  stress  1469  of  1650  kgf/cm2", "", "Space"},
    };
    for (const auto &step : dialogue) {
        ASSERT_TRUE(t.wait_for_output_line(step.prompt))
            << step.prompt << "\n" << t.screen_text();
        if (std::string(step.prompt).rfind("Which terrain", 0) == 0) {
            // The menu of the four categories, the first highlighted; Down
            // moves to Type_2 and Enter takes it.
            ASSERT_TRUE(t.wait_for("Type_4")) << t.screen_text();
            std::string screen = t.screen_text();
            std::size_t at = screen.find("Type_1");
            for (const char *item : {"Type_2", "Type_3", "Type_4"}) {
                std::size_t next = screen.find(item, at);
                EXPECT_NE(next, std::string::npos) << item << "\n" << screen;
                at = next;
            }
            ASSERT_TRUE(t.key_colours("Down")) << t.screen_text();
            ASSERT_TRUE(t.key("Enter")) << t.screen_text();
            continue;
        }
        if (std::string(step.prompt).rfind("Purlin", 0) == 0) {
            std::string screen = t.screen_text();
            for (const char *row : {"Rafter:   2 x  ISA55x55x5  member  1  under  DEAD & LIVE",
                                    "Main tie: 2 x  ISA40x40x3  member  5  under  DEAD & WIND",
                                    "Struts:   1 x  ISA45x45x3  member  9  under  DEAD & LIVE",
                                    "Slings:   1 x  ISA65x65x5  member  12  under  DEAD & WIND"})
                EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
            // The menu is gone and the answer it gave stands in the Output
            // window on a line of its own.
            EXPECT_EQ(screen.find("Type_3\u2502"), std::string::npos) << screen;
            EXPECT_NE(screen.find("\u2502Type_2 "), std::string::npos) << screen;
        }
        t.type(step.typed);
        ASSERT_TRUE(t.key(step.key)) << step.prompt << "\n" << t.screen_text();
    }
    ASSERT_TRUE(t.wait_for("Inferencing Over !!!")) << t.screen_text();
    ASSERT_TRUE(t.key("Space"));
    ASSERT_TRUE(t.wait_for("4. Exit Session")) << t.screen_text();
    t.type("4");
    ASSERT_TRUE(t.wait_without("Exit Session")) << t.screen_text();
    t.type("echo \"orvante ended with status $?\"");
    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("orvante ended with status 1")) << t.screen_text();
    t.type("exit");
    ASSERT_TRUE(t.key("Enter"));
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_EQ(read_file(dir.path() / "config.in"), "12.000000  3.000000  4  A_Type  x\n");
    EXPECT_TRUE(fs::exists(dir.path() / "design.out"));
    // Type_2 reached the wind functions: K2 of Type_2, class A, 10 m is 1.00.
    std::string design = read_file(dir.path() / "design.out");
    EXPECT_EQ(design.rfind("12.000000\n3.000000\n3.000000\n4\n2.515576\n7.546729\n7.346288\n", 0), 0u) << design;
}

} // namespace
