// orvante -r in a terminal of the wrong size, under tmux: refused at the
// start with a message that fits an 80-column terminal, and, when the
// window shrinks during the consultation, a notice until it is large
// enough again, then the whole screen with what was typed meanwhile.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class TerminalSize : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmux_session::tmux_path().empty())
            << "tmux is not installed (scripts/deps installs it)";
    }

    // The example compiled and linked into runfile in the scratch folder.
    void link_example() {
        for (const char *f : {"pump.rl", "pumpvars.rl", "seal.rl"})
            dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));
        for (const char *base : {"pump", "seal"})
            ASSERT_EQ(run_program({VLX_PATH, base}, dir.path()).status, 0) << base;
        ASSERT_EQ(run_program({VLXLINK_PATH, "pump"}, dir.path()).status, 0);
    }

    scratch_dir dir;
};

// The message, line by line, for the sizes found.
TEST_F(TerminalSize, TooSmallAtTheStartIsRefusedInLinesThatFit) {
    struct {
        int cols, rows;
        const char *found;
    } cases[] = {
        {80, 24, "this one has 80 columns and 24 rows."},
        {100, 20, "this one has 100 columns and 20 rows."},
        {79, 40, "this one has 79 columns and 40 rows."},
    };
    for (const auto &c : cases) {
        tmux_session t({ORVANTE_PATH, "-r"}, dir.path(), c.cols, c.rows);
        ASSERT_EQ(t.wait_exit(), 1) << t.screen_text();
        auto lines = t.screen();
        ASSERT_GE(lines.size(), 5u) << t.screen_text();
        const std::string expected[] = {
            "This program needs a terminal of at least 80 columns and 25 rows;",
            c.found,
            "Enlarge the window, or set the size with \"stty cols 80 rows 25\"",
            "(in tmux: \"tmux resize-window -x 80 -y 25\"), and start it again.",
            "[exit 1]",
        };
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(lines[i], expected[i]) << c.cols << " x " << c.rows << "\n" << t.screen_text();
            EXPECT_LT(lines[i].size(), 80u) << lines[i];
        }
        EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
        EXPECT_FALSE(dir.exists("infer.log")); // refused before anything else
    }
}

// Shrunk to 60 x 20: the notice, centred, and nothing else; the answer
// typed then waits in the input. Back at 80 x 25: the screen as it was,
// the answer in the Input window, and Enter takes it.
TEST_F(TerminalSize, ShrunkDuringARunShowsANoticeAndComesBackWhole) {
    link_example();
    tmux_session t({ORVANTE_PATH, "-r"}, dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly
    const std::string question = "What percentage of the fluid is solid matter?";
    ASSERT_TRUE(t.wait_for(question)) << t.screen_text();
    auto before = t.screen();
    ASSERT_EQ(before.size(), 25u);

    t.resize(60, 20);
    ASSERT_TRUE(t.wait_for("The terminal is too small: 60 x 20.")) << t.screen_text();
    auto notice = t.screen();
    ASSERT_EQ(notice.size(), 20u) << t.screen_text();
    for (size_t row = 0; row < notice.size(); ++row) {
        if (row == 9)
            EXPECT_EQ(notice[row], std::string(12, ' ') + "The terminal is too small: 60 x 20.");
        else if (row == 10)
            EXPECT_EQ(notice[row], std::string(13, ' ') + "Make it at least 80 x 25 to go on.");
        else
            EXPECT_EQ(notice[row], "") << row;
    }

    // Typed while the notice shows; time for the keys to reach the program.
    t.type("50");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(t.screen(), notice) << t.screen_text();

    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for("\u2502" "50 ")) << t.screen_text();
    auto after = t.screen();
    ASSERT_EQ(after.size(), 25u);
    for (size_t row = 0; row < after.size(); ++row) {
        if (row != 23) {
            EXPECT_EQ(after[row], before[row]) << row;
        }
    }
    EXPECT_EQ(after[23], "\u2502" "50" + std::string(76, ' ') + "\u2502");

    ASSERT_TRUE(t.key("Enter"));
    ASSERT_TRUE(t.wait_for("Confidence ?")) << t.screen_text();
}

// Shrunk by one row only, and twice in a row: the notice follows the
// size, and the screen comes back each time.
TEST_F(TerminalSize, EveryShrinkAndGrowIsFollowed) {
    link_example();
    tmux_session t({ORVANTE_PATH, "-r"}, dir.path());
    t.timeout = std::chrono::milliseconds(30000);
    const std::string question = "What percentage of the fluid is solid matter?";
    ASSERT_TRUE(t.wait_for(question)) << t.screen_text();
    auto whole = t.screen();
    for (auto [cols, rows] : {std::pair{80, 24}, std::pair{79, 25}, std::pair{40, 10}}) {
        t.resize(cols, rows);
        std::string found = std::to_string(cols) + " x " + std::to_string(rows) + ".";
        ASSERT_TRUE(t.wait_for("The terminal is too small: " + found)) << t.screen_text();
    }
    t.resize(100, 30); // larger than needed: the screen at the top left
    ASSERT_TRUE(t.wait_for(question)) << t.screen_text();
    auto large = t.screen();
    ASSERT_EQ(large.size(), 30u);
    for (size_t row = 0; row < whole.size(); ++row)
        EXPECT_EQ(large[row], whole[row]) << row;
}

} // namespace
