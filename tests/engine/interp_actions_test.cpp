// The statements that reach outside: RUN through the command interpreter,
// WRITE appending to a data file and READ of it, SHOW of a picture file;
// and the stop test at the start of a rule and at each statement line.
#include <gtest/gtest.h>

#include <sstream>

#include "console.h"
#include "interp.h"
#include "graphics.h"
#include "interp_support.h"
#include "runfile_load.h"
#include "shellvars.h"
#include "video.h"

using namespace ops;
using interp::hand_base;
using interp::var;
using testsupport::scratch_dir;

namespace {

// A headless console on a key script for the lifetime of the object.
class keys {
public:
    explicit keys(const std::string &script) : in_(script) { pc::pc_open_headless(in_, out_); }
    ~keys() { pc::pc_close(); }
    std::string log() const { return out_.str(); }

private:
    std::istringstream in_;
    std::ostringstream out_;
};

// A statement's code ending its rule.
hand_base statement(std::vector<std::string> strings, std::vector<interp::ins> code) {
    hand_base b;
    b.vars = {interp::int_var("N", 1, 100), interp::double_var("X", 2.5, 100),
              interp::string_var("S", "alpha", 100)};
    b.strings = std::move(strings);
    b.code = std::move(code);
    b.code.push_back({OP_END_RULE});
    return b;
}

TEST(Actions, RunGoesThroughTheShell) {
    scratch_dir dir;
    keys k("");
    auto o = interp::run_code(dir, statement({"echo ran > out.txt; exit 3"}, {{OP_RUN, 0}}));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(dir.read("out.txt"), "ran\n");
    auto failed = interp::run_code(dir, statement({"no-such-program-here 2>/dev/null"}, {{OP_RUN, 0}}));
    EXPECT_EQ(failed.result, 0); // a failing command is no error
    interp::reset_engine();
}

TEST(Actions, RunOfACompiledRule) {
    scratch_dir dir;
    std::string note;
    ASSERT_TRUE(interp::load_source(dir, "TITLE T\nBOOLEAN P\nSET P\nGOAL P\n"
                                         "RULE R IF P THEN RUN touch made\nEND\n", note)) << note;
    keys k("");
    auto o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(dir.exists("made"));
    EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_FIRED);
    interp::reset_engine();
}

// WRITE twice onto a file that had a line, then READ from its beginning.
TEST(Actions, WriteAppendsAndReadReadsItBack) {
    scratch_dir dir;
    dir.write("data", "");
    std::string note;
    ASSERT_TRUE(interp::load_source(
        dir, "TITLE T\nINTEGER N\nDOUBLE X\nSTRING S\nINTEGER A\nDOUBLE B\nSTRING C\nBOOLEAN P\n"
             "SET N = 1\nSET X = 2.5\nSET S IS alpha\nSET P\nGOAL A\n"
             "RULE W IF P THEN WRITE data NUMERIC: N, X STRING: S\n"
             "RULE R IF P THEN READ data, A, B, C\nEND\n", note)) << note;
    ASSERT_EQ(interp::run_rule(dir, 0).result, 0);
    orv::ri_state.rulelist[0].status = orv::RULE_NOT_TRIED;
    ASSERT_EQ(interp::run_rule(dir, 0).result, 0);
    EXPECT_EQ(orv::ri_state.opstack_pos, 0);
    EXPECT_EQ(dir.read("data"), "1\n2.500000\nalpha\n1\n2.500000\nalpha\n");
    orv::ri_state.num_assigns = 0;
    auto o = interp::run_rule(dir, 1);
    ASSERT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(orv::ri_state.opstack_pos, 0);
    EXPECT_EQ(var("A").info.intnum.value, 1);
    EXPECT_DOUBLE_EQ(var("B").info.doublenum.value, 2.5);
    EXPECT_EQ(var("C").info.single.value, "alpha");
    for (const char *name : {"A", "B", "C"}) {
        EXPECT_TRUE(var(name).defined) << name;
        EXPECT_EQ(var(name).explain_flag, orv::EXPLAIN_GIVEN) << name;
    }
    EXPECT_EQ(var("C").info.single.conf, 100);
    EXPECT_EQ(orv::ri_state.num_assigns, 1);
    EXPECT_EQ(orv::ri_state.new_assignment, 1);
    EXPECT_EQ(orv::ri_state.rulelist[1].status, orv::RULE_FIRED);
    interp::reset_engine();
}

TEST(Actions, ReadKeepsNinetyNineCharactersOfALine) {
    scratch_dir dir;
    dir.write("long.txt", std::string(150, 'x') + "\n42\n");
    hand_base b = statement({"long.txt"}, {{OP_VAR, 2}, {OP_VAR, 0}, {OP_INT, 2}, {OP_READ, 0}});
    auto o = interp::run_code(dir, b);
    ASSERT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(orv::ri_state.locvar[2]->info.single.value, std::string(99, 'x'));
    EXPECT_EQ(orv::ri_state.locvar[0]->info.intnum.value, 42);
    interp::reset_engine();
}

// A 4 x 2 picture: red on the left, blue on the right.
std::string small_ppm() {
    std::string px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px += x < 2 ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
    return "P6\n# two colours\n4 2\n255\n" + px;
}

TEST(Actions, ShowDrawsThePictureAndWaitsForAKey) {
    scratch_dir dir;
    dir.write("pic.ppm", small_ppm());
    keys k("x");
    pc::video_reset();
    auto o = interp::run_code(dir, statement({"pic.ppm"}, {{OP_SHOW, 0}}));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, 0);
    std::string log = k.log();
    EXPECT_NE(log.find("=== picture 4 x 2 ===\n=== key 1 ===\n"), std::string::npos) << log;
    std::string full;
    for (int i = 0; i < 80; ++i)
        full += "\u2588";
    EXPECT_NE(log.find("=== key 1 ===\n" + full + "\n"), std::string::npos) << log;
    EXPECT_FALSE(pc::in_graphics_mode());
    interp::reset_engine();
}

TEST(Actions, ShowOfAMissingFileShowsNothing) {
    scratch_dir dir;
    dir.write("bad.ppm", "not a picture");
    for (const char *name : {"missing.ppm", "bad.ppm"}) {
        keys k(""); // any wait for a key would end the run
        hand_base b = statement({name}, {{OP_LNUM, 1}, {OP_SHOW, 0}});
        b.tcons_pos = {0}; // a THEN statement: it completes, the rule fires
        auto o = interp::run_code(dir, b);
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.result, 0) << name;
        EXPECT_EQ(k.log().find("=== key"), std::string::npos) << name;
        EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_FIRED) << name;
        interp::reset_engine();
    }
}

// The colours and shades of the drawing, and the text screen coming back.
TEST(Actions, PictureCellsAndTheTextScreen) {
    pc::video_reset();
    pc::put_cell(3, 4, {'A', 0x1E});
    pc::picture pic;
    pic.width = 2;
    pic.height = 1;
    pic.rgb = {0xFF, 0x00, 0x00, 0x60, 0x60, 0x60};
    pc::initgraph();
    pc::putimage(pic);
    EXPECT_EQ(pc::get_cell(0, 0), (pc::texel{0xDB, 0x04})); // red, full block
    EXPECT_EQ(pc::get_cell(79, 24), (pc::texel{0xB1, 0x0F})); // grey, medium shade
    pc::closegraph();
    EXPECT_EQ(pc::get_cell(3, 4), (pc::texel{'A', 0x1E}));
}

// The stop test with the environment's stepping state: each row runs rule
// 0 of a rule base whose statements stand on the lines given, with keys.
struct stop_case {
    const char *what;
    const char *rules;
    int step, brkpt;
    const char *script;
    int result, keys_read, step_after;
};

TEST(Actions, StopsForStepsAndBreakpoints) {
    const stop_case cases[] = {
        {"step mode stops at the start and once per line", "RULE R IF P AND Q THEN M", 1, -1,
         "<F7><F7>", 0, 2, 1},
        {"step mode on three lines", "RULE R IF P\nAND Q\nTHEN M", 1, -1, "<F7><F7><F7><F7>", 0, 4, 1},
        {"go runs on", "RULE R IF P\nAND Q\nTHEN M", 1, -1, "<F9>", 0, 1, 0},
        {"a breakpoint stops once", "RULE R IF P\nAND Q\nTHEN M", 0, 7, "<F9>", 0, 1, 0},
        {"go to cursor asks again", "RULE R IF P\nAND Q\nTHEN M", 1, -1, "<F4><F9>", 0, 2, 0},
        {"reset at the start", "RULE R IF P THEN M", 1, -1, "<C-F2>", 1003, 1, 1},
        {"load at the start", "RULE R IF P THEN M", 1, -1, "<F3>rb<Enter>", 1001, 4, 1},
        // Showing the stop position puts the engine into step mode.
        {"reset at a breakpoint", "RULE R IF P\nAND Q\nTHEN M", 0, 8, "<C-F2>", 1003, 1, 1},
    };
    for (const stop_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        std::string note;
        ASSERT_TRUE(interp::load_source(dir,
                                        std::string("TITLE T\nBOOLEAN P\nBOOLEAN Q\nBOOLEAN M\n"
                                                    "SET P\nSET Q\nGOAL M\n") + c.rules + "\nEND\n",
                                        note)) << note;
        keys k(c.script);
        orv::env_flag = 1;
        orv::ri_state.stepmode = static_cast<std::int16_t>(c.step);
        orv::ri_state.brkpt_line = static_cast<std::int16_t>(c.brkpt);
        auto o = interp::run_rule(dir, 0);
        EXPECT_EQ(o.status, 0) << k.log();
        EXPECT_EQ(o.result, c.result);
        std::string log = k.log();
        EXPECT_NE(log.find("=== key " + std::to_string(c.keys_read) + " ==="), std::string::npos);
        EXPECT_EQ(log.find("=== key " + std::to_string(c.keys_read + 1) + " ==="), std::string::npos);
        EXPECT_EQ(orv::ri_state.stepmode, c.step_after);
        orv::env_flag = 0;
        interp::reset_engine();
    }
}

} // namespace
