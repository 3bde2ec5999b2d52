// Source preparation: include expansion, markers and the line numbers the
// scanner then reports; and the files left by the error and bug ends.
#include <gtest/gtest.h>

#include "runprog.h"
#include "scan_helper.h"
#include "vlx.h"
#include "vlx_state.h"
#include "vlxytab.hpp"

namespace {

class DriverTest : public ::testing::Test {
protected:
    testsupport::scratch_dir dir;
    testsupport::cwd_guard cwd{dir.path()};

    // Runs the preparation for base "main" and scans the expanded source.
    scantest::scan_result prepare_and_scan() {
        vlx::cs.reset();
        vlx::cs.vlx_filename = "main.rl";
        vlx::cs.vlx_outfile = "main.rbs";
        std::FILE *msgs = std::tmpfile();
        vlx::cs.yyerrfp = msgs;
        vlx::vlx_initialise_compiler();
        auto r = scantest::scan_open_input();
        r.messages = scantest::file_text(msgs) + r.messages;
        std::fclose(msgs);
        return r;
    }

    int line_of(const scantest::scan_result &r, const std::string &word) {
        for (const auto &t : r.tokens)
            if (t.text == word)
                return t.line;
        return -1;
    }
};

std::string numbered_lines(int first, int count, const std::string &prefix) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += prefix + std::to_string(first + i) + "\n";
    return s;
}

TEST_F(DriverTest, IncludeIsReplacedByItsLinesAndAMarker) {
    dir.write("inc.rl", "I1\nI2\nI3\n");
    dir.write("main.rl", numbered_lines(1, 6, "M") + "$INCLUDE inc.rl\nM8\nM9\n");
    auto r = prepare_and_scan();
    EXPECT_EQ(dir.read("xxqmtxx.tmp"), numbered_lines(1, 6, "M") + "I1\nI2\nI3\nXXQMTXX3\nM8\nM9\n");
    EXPECT_EQ(line_of(r, "I2"), 8);
    EXPECT_EQ(line_of(r, "M8"), 8);
    EXPECT_EQ(line_of(r, "M9"), 9);
    EXPECT_EQ(r.messages,
              "main.rl\nprocessing include file...\ninclude file successfully processed\n");
}

TEST_F(DriverTest, IncludeWithoutFinalLineEndStillResumesNumbering) {
    dir.write("inc.rl", "I1\nI2");
    dir.write("main.rl", "M1\n$INCLUDE inc.rl\nM3\n");
    auto r = prepare_and_scan();
    EXPECT_EQ(dir.read("xxqmtxx.tmp"), "M1\nI1\nI2\nXXQMTXX2\nM3\n");
    EXPECT_EQ(line_of(r, "I2"), 3);
    EXPECT_EQ(line_of(r, "M3"), 3);
}

TEST_F(DriverTest, LongLinesAreReadWhole) {
    std::string long_line = std::string(1000, 'A') + " " + std::string(700, 'B') + "\n";
    dir.write("inc.rl", long_line + "I2\n");
    dir.write("main.rl", long_line + "$INCLUDE inc.rl\nM3\n" + long_line + "M5\n");
    auto r = prepare_and_scan();
    EXPECT_EQ(line_of(r, "I2"), 3);
    EXPECT_EQ(line_of(r, "M3"), 3);
    EXPECT_EQ(line_of(r, "M5"), 5);
}

TEST_F(DriverTest, CrLfLinesReadAsTextMode) {
    dir.write("inc.rl", "I1\r\nI2\r\n");
    dir.write("main.rl", "M1\r\n$INCLUDE inc.rl\r\nM3\r\n");
    auto r = prepare_and_scan();
    EXPECT_EQ(r.status, -1) << r.messages;
    EXPECT_EQ(dir.read("xxqmtxx.tmp"), "M1\nI1\nI2\nXXQMTXX2\nM3\n");
    EXPECT_EQ(line_of(r, "M3"), 3);
}

TEST_F(DriverTest, CtrlZAtLineStartEndsTheFile) {
    dir.write("main.rl", "M1\nM2 \x1a\n\x1aM3\nM4\n");
    prepare_and_scan();
    EXPECT_EQ(dir.read("xxqmtxx.tmp"), "M1\nM2 \x1a\n");
}

// Text mode line by line: only a CR directly before a LF is dropped, a NUL
// ends what is copied of its line, a CTRL-Z ends a file only at a line start
// (an include file too), and a source longer than one read comes whole; an
// include keyword inside a line, or without a file name, is copied as text.
TEST_F(DriverTest, ExpandedSourceKeepsTextModeReading) {
    std::string crlf_lines, lf_lines;
    for (int i = 0; i < 12000; ++i) {
        crlf_lines += "L" + std::to_string(i) + "\r\n";
        lf_lines += "L" + std::to_string(i) + "\n";
    }
    struct text_case {
        std::string main, inc, expanded;
    };
    const text_case cases[] = {
        {"A\rB\nC\r\r\nD\r", "", "A\rB\nC\r\nD\r"},
        {std::string("A\0B\nC\n", 6), "", "AC\n"},
        {"M1\r\n$INCLUDE inc.rl\r\nM3\n", "I1\n\x1aI2\n", "M1\nI1\nXXQMTXX1\nM3\n"},
        {"M1\n\r\x1a\n\x1a", "", "M1\n\r\x1a\n"},
        {crlf_lines, "", lf_lines},
        // Nothing for the copy to change: the text itself.
        {lf_lines + "last", "", lf_lines + "last"},
        {"A $INCLUDE inc.rl\n$INCLUDE\n", "I1\n", "A $INCLUDE inc.rl\n$INCLUDE\n"},
        // The files are read in blocks of 64 KB: a CR and its line end on
        // either side of a block's end, a CTRL-Z starting the next block.
        {std::string(65535, 'A') + "\r\nB\n", "", std::string(65535, 'A') + "\nB\n"},
        {std::string(65535, 'A') + "\n\x1a" "B\n", "", std::string(65535, 'A') + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expanded.substr(0, 20) + " (" + std::to_string(c.main.size()) + " bytes)");
        dir.write("main.rl", c.main);
        dir.write("inc.rl", c.inc);
        prepare_and_scan();
        EXPECT_EQ(dir.read("xxqmtxx.tmp"), c.expanded);
    }
}

TEST_F(DriverTest, IncludeLineRecognition) {
    struct include_case {
        const char *line;
        const char *name; // null: not an include line
    };
    const include_case cases[] = {
        {"$INCLUDE inc.rl\n", "inc.rl"},
        {"$INCLUDE\t\"inc.rl\n", "inc.rl"},
        {"$INCLUDEinc.rl", "inc.rl"},
        {"$INCLUDE  a b.rl  \n", "a b.rl  "},
        {"$INCLUDE \n", nullptr},
        {"$INCLUDE", nullptr},
        {"$include inc.rl\n", nullptr},
        {" $INCLUDE inc.rl\n", nullptr},
    };
    for (const auto &c : cases) {
        const char *got = vlx::chk_for_includes(c.line);
        if (c.name == nullptr)
            EXPECT_EQ(got, nullptr) << c.line;
        else
            EXPECT_STREQ(got, c.name) << c.line;
    }
}

// The ends of a compilation that the grammar reaches (error) and that only an
// internal inconsistency reaches (bug), with the files each leaves.
TEST_F(DriverTest, ErrorAndBugLeaveTheirFiles) {
    struct end_case {
        bool is_bug;
        const char *out;
        std::vector<std::string> files;
    };
    const end_case cases[] = {
        {false, "Line 2: [error #1] near \"B\"  Something wrong 42\n",
         {"main.dbg", "main.rbs", "main.rl", "orvvlx.cod"}},
        {true, "[bug]  Something wrong 42\n", {"main.dbg", "main.rbs", "main.rl", "orvvlx.cod"}},
    };
    for (const auto &c : cases) {
        dir.write("main.rl", "A\nB C\n");
        vlx::cs.reset();
        vlx::cs.vlx_filename = "main.rl";
        vlx::cs.vlx_outfile = "main.rbs";
        vlx::cs.vlx_debugfile = "main.dbg";
        vlx::cs.dbg_flag = 1;
        std::FILE *msgs = std::tmpfile();
        vlx::cs.yyerrfp = msgs;
        vlx::vlx_initialise_compiler();
        vlx::vlx_yylex();
        vlx::vlx_yylex();
        int status = -1;
        try {
            if (c.is_bug)
                vlx::bug("Something wrong %d", 42);
            else
                vlx::error("Something wrong %d", 42);
        } catch (const vlx::exit_request &e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(scantest::file_text(msgs), std::string("main.rl\n") + c.out);
        std::fclose(msgs);
        vlx::cs.reset();
        EXPECT_EQ(dir.files(), c.files);
        EXPECT_EQ(dir.read("main.rbs"), std::string(24, '\xff'));
        std::filesystem::remove(dir.path() / "main.rbs");
        std::filesystem::remove(dir.path() / "main.dbg");
        std::filesystem::remove(dir.path() / "orvvlx.cod");
    }
}

} // namespace
