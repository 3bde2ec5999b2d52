// The frame editor in a real 80 x 25 terminal under tmux, at stops of
// stepped consultations: Ctrl-F opens it over the environment screen and
// quitting shows the stopped screen exactly as it was. A rule base reads
// the value added in the editor to the frame it made when its run goes
// on; frames made in the editor outlive it, and a base saved from a second
// start of the editor holds them.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const char *const steps_rl = "TITLE STEPS\n" // 1
                             "BOOLEAN A, B, C\n"
                             "SET A\n"
                             "GOAL C\n"
                             "RULE R1\n" // 5
                             "IF A\n"
                             "THEN B\n"
                             "RULE R2\n"
                             "IF B\n"
                             "THEN C\n" // 10
                             "END\n";

// BUILD makes the frame wall with one attribute; FETCH, fired after it,
// reads the value of an attribute that only the editor adds.
const char *const walls_rl = "TITLE WALLS\n" // 1
                             "CHAINMODE FORWARD\n"
                             "CONFIDENCE OFF\n"
                             "DOUBLE HEIGHT\n"
                             "BOOLEAN BUILT, DONE\n" // 5
                             "GOAL DONE\n"
                             "RULE BUILD\n"
                             "IF FCREATE_FBASE house AND FSELECT_FBASE house AND FCREATE_FRAME wall\n"
                             "THEN FADD_ATTR wall, FINTEGER, doors\n"
                             "AND FINSERT_VAL wall, doors, 1, 2\n" // 10
                             "AND BUILT\n"
                             "RULE FETCH\n"
                             "IF BUILT\n"
                             "THEN HEIGHT = FRAME(wall, height, 1)\n"
                             "AND WRITE sizes NUMERIC: HEIGHT\n" // 15
                             "AND DONE\n"
                             "END\n";

class FrameEditorInTmux : public ::testing::Test {
protected:
    // Moves the menu's highlight (a change of colours only) and chooses.
    void choose(const std::vector<std::string> &moves, const std::string &shows) {
        for (const std::string &m : moves)
            ASSERT_TRUE(t->key_colours(m)) << m << "\n" << t->screen_text();
        ASSERT_TRUE(t->key("Enter")) << t->screen_text();
        ASSERT_TRUE(t->wait_for(shows)) << shows << "\n" << t->screen_text();
    }
    // An item's line typed and taken; its windows go.
    void line(const std::vector<std::string> &moves, const std::string &title, const std::string &text) {
        choose(moves, title);
        t->type(text);
        ASSERT_TRUE(t->wait_for(text)) << t->screen_text();
        ASSERT_TRUE(t->key("Enter")) << t->screen_text();
        ASSERT_TRUE(t->wait_without(title)) << t->screen_text();
        EXPECT_EQ(t->screen_text().find("Error Code received from FMS"), std::string::npos);
    }
    void open_editor() {
        ASSERT_TRUE(t->key("C-f")) << t->screen_text();
        ASSERT_TRUE(t->wait_for("Create FrBase")) << t->screen_text();
    }
    void quit_editor() {
        ASSERT_TRUE(t->key("Escape")) << t->screen_text();
        ASSERT_TRUE(t->wait_for("Really want to quit ? (Y/N)")) << t->screen_text();
        ASSERT_TRUE(t->key("y")) << t->screen_text();
        ASSERT_TRUE(t->wait_without("Create FrBase")) << t->screen_text();
    }

    // orvante on the rule base `name` of `text`, in dir.
    void start(const scratch_dir &dir, const std::string &name, const char *text) {
        ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
        dir.write(name + ".rl", text);
        ASSERT_EQ(run_program({VLX_PATH, name}, dir.path()).status, 0);
        ASSERT_EQ(run_program({VLXLINK_PATH, name}, dir.path()).status, 0);
        t = std::make_unique<tmux_session>(std::vector<std::string>{ORVANTE_PATH}, dir.path());
        t->timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
        ASSERT_TRUE(t->wait_for("Line   1  Col   1")) << t->screen_text();
    }

    std::unique_ptr<tmux_session> t;
};

// Stopped before FETCH, the frame the rule base made is viewed and the
// attribute FETCH needs is added with its value; Go then runs FETCH, which
// finds the value without asking for it.
TEST_F(FrameEditorInTmux, TheRuleBaseReadsWhatTheEditorAdded) {
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(start(dir, "walls", walls_rl));
    for (int i = 0; i < 20 && t->screen_text().find("Line  13  Col   1") == std::string::npos; ++i)
        ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line  13  Col   1")) << t->screen_text();
    const std::vector<std::string> stopped = t->screen_escaped();

    open_editor();
    choose({"End", "Up", "Up"}, "Enter the frame name");
    t->type("wall");
    ASSERT_TRUE(t->key("Enter")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Frame Name: wall")) << t->screen_text();
    EXPECT_NE(t->screen_text().find("doors                         2,"), std::string::npos) << t->screen_text();
    ASSERT_TRUE(t->key("Space")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("Frame Name: wall")) << t->screen_text();
    line({"Home", "Right", "Down", "Down"}, "Add attribute", "wall height 2");
    line({"End", "Left"}, "Insert value", "wall height 2 2.5 1");
    quit_editor();
    EXPECT_EQ(t->screen_escaped(), stopped);

    ASSERT_TRUE(t->key("F9")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Inferencing Over!")) << t->screen_text();
    EXPECT_EQ(t->screen_text().find("Input frame value"), std::string::npos) << t->screen_text();
    EXPECT_EQ(dir.read("sizes"), "2.500000\n");
    ASSERT_TRUE(t->key("r")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   1  Col   1")) << t->screen_text();
    ASSERT_TRUE(t->key("M-x"));
    EXPECT_EQ(t->wait_exit(), 1) << t->screen_text();
}

TEST_F(FrameEditorInTmux, EditAtAStopAndGoOn) {
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(start(dir, "steps", steps_rl));

    ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   9  Col   1")) << t->screen_text(); // R2, for the goal C
    const std::vector<std::string> stopped = t->screen_escaped();

    open_editor();
    line({}, "Create Frame Base", "kb");
    line({"Down", "Down", "Down"}, "Select Frame Base", "kb");
    line({"Home", "Right", "Down", "Down"}, "Add attribute", "wall height 2");
    line({"End", "Left"}, "Insert value", "wall height 2 2.5 1");
    choose({"End", "Up", "Up"}, "Enter the frame name");
    t->type("wall");
    ASSERT_TRUE(t->key("Enter")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Frame Name: wall")) << t->screen_text();
    EXPECT_NE(t->screen_text().find("height                        2.500000,"), std::string::npos)
        << t->screen_text();
    ASSERT_TRUE(t->key("Space")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("Frame Name: wall")) << t->screen_text();
    quit_editor();
    EXPECT_EQ(t->screen_escaped(), stopped);

    // The consultation goes on from the stop; at the next one the frames
    // are still there: the base, saved now, holds the value.
    ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_without("Line   9  Col   1")) << t->screen_text();
    open_editor();
    line({"Down", "Down"}, "Save Frame Base", "kb"); // each start begins on the first item
    quit_editor();
    EXPECT_EQ(dir.read("kb"), "RFMS\n1\nwall\n1\nheight\n2\n0\n0\n0\n1\n2.500000\n0\n0\n0\n");
    for (int i = 0; i < 8 && t->screen_text().find("Inferencing Over!") == std::string::npos; ++i)
        ASSERT_TRUE(t->key("F7")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Inferencing Over!")) << t->screen_text();
    ASSERT_TRUE(t->key("r")) << t->screen_text();
    ASSERT_TRUE(t->wait_for("Line   1  Col   1")) << t->screen_text();

    ASSERT_TRUE(t->key("M-x"));
    EXPECT_EQ(t->wait_exit(), 1) << t->screen_text();
}

} // namespace
