// What a step sends to the terminal: orvante runs in-process on a rule
// base of 1,000 source lines, headless on a key script, and at every key
// wait (where the terminal backend flushes) the screen goes through the
// terminal writer; the bytes it writes for one step are a few rows' worth.
#include "console.h"
#include "environment.h"
#include "runprog.h"
#include "video.h"
#include "vtwriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Takes the headless screen log; each "=== key " header marks a key wait,
// where the screen is given to a terminal writer and the bytes it would
// send are counted.
class flush_recorder : public std::streambuf {
public:
    std::vector<std::size_t> bytes; // per key wait, in order

protected:
    int overflow(int c) override {
        if (c != EOF) {
            char ch = static_cast<char>(c);
            take(&ch, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override {
        take(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    void take(const char *s, std::size_t n) {
        tail_.append(s, n);
        for (std::size_t at; (at = tail_.find("=== key ")) != std::string::npos;) {
            bool on_screen = pc::cursor_x() < pc::screen_cols && pc::cursor_y() < pc::screen_rows;
            bytes.push_back(writer_.update({pc::vram(), pc::cursor_x(), pc::cursor_y(),
                                            pc::cursor_visible() && on_screen, pc::video_mode() == 7})
                                .size());
            tail_.erase(0, at + 8);
        }
        if (tail_.size() > 8)
            tail_.erase(0, tail_.size() - 8);
    }

    pc::vt_writer writer_;
    std::string tail_;
};

// Comment line l: 60 letters, each line's other than its neighbours', so
// that scrolling the view rewrites its rows.
std::string filler(int l) { return "# " + std::string(60, static_cast<char>('a' + l % 26)) + "\n"; }

// A rule base of 1,000 lines whose one rule stands on lines 500 to 502.
std::string long_source() {
    std::string s = "TITLE T\nBOOLEAN P\nBOOLEAN Q\nBOOLEAN M\nSET P\nSET Q\nGOAL M\n";
    for (int l = 8; l < 500; ++l)
        s += filler(l);
    s += "RULE R IF P\nAND Q\nTHEN M\n";
    for (int l = 503; l < 1000; ++l)
        s += filler(l);
    return s + "END\n";
}

TEST(StepRedraw, OneStepSendsAFewRows) {
    scratch_dir dir;
    dir.write("t.rl", long_source());
    ASSERT_EQ(run_program({VLX_PATH, "t"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "t"}, dir.path()).status, 0);

    // F7 from the viewer stops at the rule (line 500, scrolled into view);
    // two more steps move the active line to 501 and 502; F9 runs to the
    // end, r resets, and Alt-X quits.
    std::istringstream script("<F7><F7><F7><F9>r<A-x>");
    flush_recorder recorder;
    std::ostream screen(&recorder);
    int saved_in = dup(STDIN_FILENO); // a terminal on standard input would be used instead
    int null_in = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_in, 0);
    dup2(null_in, STDIN_FILENO);
    close(null_in);
    std::streambuf *cin_buf = std::cin.rdbuf(script.rdbuf());
    std::streambuf *cout_buf = std::cout.rdbuf(screen.rdbuf());
    int status;
    {
        cwd_guard in(dir.path());
        char name[] = "orvante";
        char *argv[] = {name, nullptr};
        status = orv::orvante_main(1, argv);
    }
    std::cin.rdbuf(cin_buf);
    std::cout.rdbuf(cout_buf);
    dup2(saved_in, STDIN_FILENO);
    close(saved_in);

    EXPECT_EQ(status, 1);
    ASSERT_GE(recorder.bytes.size(), 4u);
    // Key 2: the stop scrolled the view to the rule, a repaint of the view.
    // Keys 3 and 4: one step each, within the view.
    const std::size_t repaint = recorder.bytes[1], step1 = recorder.bytes[2], step2 = recorder.bytes[3];
    EXPECT_GT(repaint, 1000u);
    for (std::size_t step : {step1, step2}) {
        EXPECT_GT(step, 0u);
        EXPECT_LE(step, 400u) << "a step should rewrite two rows and the indicator";
    }
}

} // namespace
