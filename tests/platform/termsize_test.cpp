// The size check and the texts about a terminal that is too small, and
// the bytes that show the notice.
#include "termsize.h"
#include "vtwriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pc;

namespace {

TEST(TermSize, FitsFrom80By25Up) {
    struct {
        int cols, rows;
        bool fits;
    } cases[] = {{80, 25, true}, {200, 60, true}, {80, 24, false}, {79, 25, false}, {0, 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(term_size_fits(c.cols, c.rows), c.fits) << c.cols << " x " << c.rows;
}

// Every line fits an 80-column terminal, whatever the size found.
TEST(TermSize, RefusalNamesBothSizesInLinesThatFit) {
    for (auto [cols, rows] : {std::pair{80, 24}, std::pair{0, 0}, std::pair{65535, 65535}}) {
        std::string msg = term_too_small_message(cols, rows);
        ASSERT_EQ(msg.back(), '\n');
        std::istringstream in(msg);
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line)) {
            EXPECT_LT(line.size(), 80u) << line;
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 4u) << msg;
        EXPECT_EQ(lines[0], "This program needs a terminal of at least 80 columns and 25 rows;");
        EXPECT_EQ(lines[1], "this one has " + std::to_string(cols) + " columns and " + std::to_string(rows) +
                                " rows.");
        EXPECT_NE(lines[2].find("stty cols 80 rows 25"), std::string::npos);
        EXPECT_NE(lines[3].find("tmux resize-window -x 80 -y 25"), std::string::npos);
    }
}

TEST(TermSize, NoticeNamesTheSizeFoundAndNeeded) {
    EXPECT_EQ(term_small_notice(60, 20),
              (std::vector<std::string>{"The terminal is too small: 60 x 20.", "Make it at least 80 x 25 to go on."}));
}

// Cleared in plain attributes, cursor hidden, each line centred in the
// middle rows; a line wider than the terminal is cut.
TEST(VtNotice, CentresTheLinesAndCutsWideOnes) {
    EXPECT_EQ(vt_notice({"abcd", "ab"}, 10, 6),
              "\x1b[?7l\x1b[0m\x1b[2J\x1b[?25l\x1b[3;4Habcd\x1b[4;5Hab");
    EXPECT_EQ(vt_notice({"abcdefgh", "x"}, 4, 1), "\x1b[?7l\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1Habcd");
}

} // namespace
