// The chaining strategies on rule bases compiled by vlx and linked by
// vlxlink: each fixture's goals are pursued in turn with the rule base's
// chaining mode, answers come from a headless key script, and the trace
// "infer.log" must equal the fixture's golden file.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "chain.h"
#include "shell_state.h"
#include "screen_state.h"
#include "console.h"
#include "control.h"
#include "interp.h"
#include "loadrun.h"
#include "orvexit.h"
#include "popup.h"
#include "runfile_load.h"
#include "runprog.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "video.h"

namespace {

// The variable number of `name` in the loaded rule base.
unsigned var_number(const std::string &name) {
    for (unsigned v = 0; v < orv::ri_num_variables(); ++v)
        if (name == orv::ri_get_variable_name(v))
            return v;
    ADD_FAILURE() << "no variable " << name;
    return 0;
}

// A clean engine in run mode with nothing loaded.
void reset_engine() {
    orv::install_shell_dialogue();
    orv::ri_state.reset(orv::reset_depth::start);
    orv::env_flag = 0;
    orv::ri_state.stepmode = 0;
}

// The consultation screen's Output and Input windows on a blank screen,
// keys from `script`.
void open_consultation(std::istringstream &script, std::ostringstream &screens) {
    pc::pc_open_headless(script, screens);
    pc::video_reset();
    orv::scrnio_reset();
    ASSERT_EQ(orv::initwindows(), 1);
    orv::install_toolkit_host();
    ASSERT_EQ(orv::popupwindow(0, 0, 80, 19, " Output ", orv::overlap, &orv::scr_state.defcolors, orv::sh_state.woutput), 1);
    ASSERT_EQ(orv::popupwindow(0, 19, 80, 6, " Input ", orv::overlap, &orv::scr_state.defcolors, orv::sh_state.winput), 1);
}

void close_consultation() {
    pc::pc_close();
    orv::resetwindows();
    orv::scrnio_reset();
    pc::video_reset();
}

// Pursues one goal with the loaded rule base's chaining mode, as the
// control loop does; the operand stack must be back at 0 afterwards.
int pursue(unsigned g) {
    int r = orv::ri_state.chain == 0   ? orv::ri_backward_chain(g)
            : orv::ri_state.chain == 1 ? orv::ri_forward_chain(g)
                              : orv::ri_hybrid_chain(g);
    EXPECT_EQ(orv::ri_state.opstack_pos, 0) << "after goal " << orv::ri_get_variable_name(g);
    orv::ri_clear_opstack();
    return r;
}

struct chain_case {
    const char *base;               // fixture stem: <base>.rl and <base>.log
    std::vector<std::string> goals; // pursued in this order
    std::vector<int> results;       // the strategy's result for each
    const char *keys;               // the key script of the answers
};

// Names a case by its fixture in test output.
void PrintTo(const chain_case &c, std::ostream *os) { *os << c.base; }

// Loads `c.base` in `dir`, pursues its goals and returns the trace; the
// engine is left as the run made it.
std::string run_case(const testsupport::scratch_dir &dir, const chain_case &c) {
    std::string note;
    reset_engine();
    std::string base = c.base;
    EXPECT_TRUE(loadtest::build_runfile(dir, {{base, loadtest::fixture("chain/" + base + ".rl")}}, base, note))
        << note;
    testsupport::cwd_guard cd(dir.path());
    std::istringstream script(c.keys);
    std::ostringstream screens;
    open_consultation(script, screens);
    std::vector<int> results;
    try {
        EXPECT_EQ(orv::ri_read_initial_info(), 0);
        EXPECT_EQ(orv::ri_read_rbase_info(base), 0);
        orv::ri_state.logfile = std::fopen("infer.log", "w");
        for (const std::string &g : c.goals)
            results.push_back(pursue(var_number(g)));
    } catch (const orv::exit_request &e) {
        ADD_FAILURE() << "ended with status " << e.status << "\n" << screens.str();
    } catch (const pc::exit_request &e) {
        ADD_FAILURE() << "console ended with status " << e.status << "\n" << screens.str();
    }
    if (orv::ri_state.logfile != nullptr)
        std::fclose(orv::ri_state.logfile);
    orv::ri_state.logfile = nullptr;
    close_consultation();
    EXPECT_EQ(results, c.results) << base;
    return dir.read("infer.log");
}

// The cases of the golden traces.
const chain_case golden_cases[] = {
    // A known goal; a backward cycle (B needs A needs B) fails at the
    // second need; A, left on the stack by the cycle, is then reached.
    {"cycle", {"KNOWN", "B", "C", "A"}, {0, 1, 0, 0}, ""},
    // Confidence on: every rule concluding SIZE runs; off: the first ends it.
    {"conf_on", {"SIZE"}, {0}, ""},
    {"conf_off", {"SIZE"}, {0}, ""},
    // The OR alternative is retried with the stack cut back; the AND-joined
    // condition drops its rule for the next one.
    {"retry", {"ORGOAL", "ANDGOAL"}, {0, 0}, ""},
    // Forward: a known goal; DEPTH asked, the rule runs again; a cycle that
    // only reassigns LEVEL ends with the three failure lines.
    {"forward", {"KNOWN", "DONE", "NEVER"}, {0, 0, 1}, "3\n"},
    // Hybrid: a known goal; the nested backward chain for COLOURS between
    // PAINT's lines, with the GROUP's value text; STUCK ends although MIX
    // assigns COLOURS on every cycle.
    {"hybrid", {"KNOWN", "PAINTED", "STUCK"}, {0, 0, 1}, ""},
    // Confidence on: FIRST's suspended stack holds S's value while SECOND
    // assigns S a longer one; FIRST resumes on the value it pushed.
    {"reassign", {"G"}, {0}, ""},
};

class ChainGolden : public ::testing::TestWithParam<chain_case> {};

TEST_P(ChainGolden, TraceEqualsGolden) {
    testsupport::scratch_dir dir;
    const chain_case &c = GetParam();
    std::string trace = run_case(dir, c);
    EXPECT_EQ(trace, loadtest::fixture(std::string("chain/") + c.base + ".log"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ChainGolden, ::testing::ValuesIn(golden_cases),
                         [](const auto &info) { return std::string(info.param.base); });

// The stale `trying` flags of a cycle failure are gone when the next
// backward chain starts, and the goal stack is empty again.
TEST(Chain, CycleLeavesNoTryingFlagsForTheNextChain) {
    testsupport::scratch_dir dir;
    run_case(dir, {"cycle", {"KNOWN", "B"}, {0, 1}, ""});
    EXPECT_EQ(orv::ri_state.goal_stack.size(), 2u); // the cycle left A and B behind
    EXPECT_TRUE(orv::ri_get_variable_pointer(var_number("A"))->trying);
    orv::ri_clear_goal_stack();
    EXPECT_EQ(orv::ri_state.goal_stack.size(), 0u);
    EXPECT_FALSE(orv::ri_get_variable_pointer(var_number("A"))->trying);
    EXPECT_FALSE(orv::ri_get_variable_pointer(var_number("B"))->trying);
}

// A GROUP with many long members gives a value text cut at 499 characters.
TEST(Chain, GroupValueTextIsBounded) {
    testsupport::scratch_dir dir;
    run_case(dir, {"hybrid", {"PAINTED"}, {0}, ""});
    orv::var_type &g = *orv::ri_get_variable_pointer(var_number("COLOURS"));
    for (int i = 0; i < 40; ++i)
        g.info.group.first_value.push_back({std::string(40, 'a' + i % 26), 70});
    g.info.group.num_value = static_cast<std::uint16_t>(g.info.group.first_value.size());
    std::string text = orv::ri_get_variable_value(var_number("COLOURS"));
    EXPECT_EQ(text.size(), 499u);
    EXPECT_EQ(text.substr(0, 30), "RED [CF:80],BLUE [CF:60],aaaaa");
}

// The trace writes what printf would, texts and "%s" pieced together and any
// other conversion through the formatter, into the stream's buffer.
TEST(Chain, TraceLinesAreWhatPrintfWrites) {
    std::FILE *saved = orv::ri_state.logfile;
    orv::ri_state.logfile = std::tmpfile();
    ASSERT_NE(orv::ri_state.logfile, nullptr);
    std::string long_text(3000, 'x');
    orv::ri_trace("Chaining Over!\n");
    orv::ri_trace("RESULT: %s = %s\n", "N1", "True [CF:100]");
    orv::ri_trace("%s", "");
    orv::ri_trace("%s%s|", "a", "b");
    orv::ri_trace("GOAL:\t%s\n", long_text.c_str());
    orv::ri_trace("%d%% of %s\n", 50, "it");
    orv::ri_trace("%s then %5.1f\n", "text", 2.25);
    std::string want = "Chaining Over!\nRESULT: N1 = True [CF:100]\nab|GOAL:\t" + long_text + "\n50% of it\ntext then   2.2\n";
    std::FILE *f = orv::ri_state.logfile;
    std::string got(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
    EXPECT_EQ(got, want);
    std::fclose(f);
    orv::ri_state.logfile = saved;
}

// The rule accessors answer null and -1 outside the rule table.
TEST(Chain, RuleAccessorsOutsideTheTable) {
    testsupport::scratch_dir dir;
    run_case(dir, {"conf_off", {}, {}, ""});
    EXPECT_STREQ(orv::ri_get_rule_name(1), "SECOND");
    EXPECT_EQ(orv::ri_get_rule_name(2), nullptr);
    EXPECT_EQ(orv::ri_get_rule_code_offset(2), -1);
    EXPECT_EQ(orv::get_rule_startline_no(2), -1);
    EXPECT_EQ(orv::get_rule_startline_no(0), 9); // 0-based line of FIRST's IF
}

} // namespace
