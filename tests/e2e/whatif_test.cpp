// What If in forward mode, in-process on the compiled fixture "crane": the
// consultation concludes CRANE from WEIGHT; What If undefines what rules
// concluded and WEIGHT, and runs the consultation again. With the rules set
// back to "not yet tried" WEIGHT is asked anew and CRANE follows from the
// new answer; without it the rules that fired are skipped, WEIGHT is never
// asked and CRANE stays unknown: What If would answer nothing.
#include "consult_reset.h"
#include "shell_state.h"
#include "screen_state.h"
#include "runprog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "chain.h"
#include "console.h"
#include "control.h"
#include "interp.h"
#include "explain.h"
#include "runfile_load.h"
#include "orvexit.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "video.h"

using namespace testsupport;

namespace {

// The loaded rule base's variable of that name.
orv::var_type &var(const std::string &name) {
    for (unsigned v = 0; v < orv::ri_num_variables(); ++v)
        if (name == orv::ri_get_variable_name(v))
            return *orv::ri_get_variable_pointer(v);
    throw std::runtime_error("no variable " + name);
}

unsigned number(const std::string &name) {
    for (unsigned v = 0; v < orv::ri_num_variables(); ++v)
        if (name == orv::ri_get_variable_name(v))
            return v;
    throw std::runtime_error("no variable " + name);
}

// Run mode's consultation screen on a blank screen, keys from `script`,
// the rule base loaded and a fresh "infer.log".
class WhatIf : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("crane.rl", read_file(std::filesystem::path(FIXTURE_DIR) / "crane.rl"));
        ASSERT_EQ(run_program({VLX_PATH, "crane"}, dir.path()).status, 0);
        ASSERT_EQ(run_program({VLXLINK_PATH, "crane"}, dir.path()).status, 0);
    }
    void TearDown() override { finish(); }

    // Closes what start opened and clears the engine; harmless twice.
    void finish() {
        if (!open)
            return;
        open = false;
        consulttest::close_consultation();
    }

    // Opens the windows and loads "crane" as run mode does.
    void start(const std::string &keys) {
        open = true;
        orv::install_shell_dialogue();
        script.clear();
        script.str(keys);
        dumps.str("");
        pc::pc_open_headless(script, dumps);
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        orv::install_toolkit_host();
        orv::env_flag = 0;
        orv::ri_state.stepmode = 0;
        ASSERT_EQ(orv::popupwindow(0, 23, 80, 1, " Input ", orv::overlap, &orv::scr_state.monocolors, orv::sh_state.winput), 1);
        ASSERT_EQ(orv::popupwindow(0, 0, 80, 22, " Output ", orv::overlap, &orv::scr_state.monocolors, orv::sh_state.woutput), 1);
        orv::ri_state.logfile = std::fopen("infer.log", "w");
        ASSERT_EQ(orv::ri_read_initial_info(), 0);
        ASSERT_EQ(orv::ri_read_rbase_info("crane"), 0);
        orv::ri_state.goal_list_ptr = orv::ri_get_goal_list();
    }

    // The trace written so far.
    std::string trace() {
        std::fflush(orv::ri_state.logfile);
        return dir.read("infer.log");
    }

    scratch_dir dir;
    std::istringstream script;
    std::ostringstream dumps;
    bool open = false;
};

TEST_F(WhatIf, ForwardReRunNeedsTheRulesNotYetTried) {
    struct {
        bool mend;
        const char *keys;     // RETRY twice (RESTART once), WEIGHT, then WEIGHT again
        bool weight_asked;    // in the re-run
        const char *crane;    // after the re-run; "" unknown
        const char *trace_end;
    } cases[] = {
        {true, "t\nf\n20\n5\n", true, "MOBILE",
         "\nTRYING RULE: MOBILE\nRESULT: CRANE = MOBILE [CF:100]\nChaining Over. Goal reached\n"},
        {false, "t\nf\n20\n", false, "",
         "\nTRYING RULE: AGAIN\n\nTRYING RULE: MOBILE\nRESULT: Failed\n"
         "No new facts deduced in this cycle\nChaining over\nUnable to reach goal: CRANE \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mend ? "with the rules set back" : "without");
        testsupport::cwd_guard cd(dir.path());
        start(c.keys);
        try {
            ASSERT_EQ(orv::ri_start_inferencing(), 3);
            ASSERT_TRUE(var("CRANE").defined);
            EXPECT_EQ(var("CRANE").info.single.value, "TOWER");
            std::size_t first_run = trace().size();

            // What If on WEIGHT, as the explanation menu does it.
            orv::ri_undefine_infered_variables();
            orv::ri_undefine_variable(number("WEIGHT"));
            if (c.mend)
                orv::ri_what_if_reset_rules();
            EXPECT_EQ(orv::ri_start_inferencing(), 3);

            std::string rerun = trace().substr(first_run);
            EXPECT_EQ(rerun.find("USER INPUT: WEIGHT = 5") != std::string::npos, c.weight_asked) << rerun;
            EXPECT_EQ(var("WEIGHT").defined != 0, c.weight_asked);
            EXPECT_EQ(var("CRANE").defined ? var("CRANE").info.single.value : "", c.crane);
            ASSERT_GE(rerun.size(), std::string(c.trace_end).size());
            EXPECT_EQ(rerun.substr(rerun.size() - std::string(c.trace_end).size()), c.trace_end) << rerun;
        } catch (const pc::exit_request &) {
            ADD_FAILURE() << "the key script ran out:\n" << dumps.str();
        } catch (const orv::exit_request &e) {
            ADD_FAILURE() << "fatal end " << e.status << "\n" << dumps.str();
        }
        finish();
    }
}

} // namespace
