// The engine's one state and its resets.
#include "engine_state.h"

#include "chain.h"
#include "control.h"
#include "interp.h"
#include "runfile_load.h"
#include "shellvars.h"

namespace orv {

engine_state ri_state;

namespace {

// Back to a program that has read no run file: the directory, the run
// file, the buffers, the operand stack's entries and every setting.
void reset_to_start(engine_state &s) {
    ri_release_directory();
    std::vector<char>().swap(s.temp_frm_value);
    s.opstack_ptr.release();
    s.title.clear();
    s.conf_on = 0;
    s.threshold = 50;
    s.goalsel_on = 0;
    s.chain = 0;
    s.var_reqd = 0;
    s.rulebase_name_offset = 0;
    s.new_assignment = s.num_assigns = s.prev_num_assigns = 0;
    s.tab_spacing = 8;
    s.curr_rbase.clear();
    s.stepmode = 1;
    s.inferencing_flag = 0;
    s.actv_mode = 1;
    if (s.logfile != nullptr)
        std::fclose(s.logfile);
    s.logfile = nullptr;
    env_flag = 1;
}

} // namespace

// The depths nest: a full reset is a switch that also frees the globals,
// the start a full reset that also forgets the run file and the settings.
void engine_state::reset(reset_depth depth) {
    Goalvar.clear();
    Currvar.clear();
    if (depth == reset_depth::restart) {
        ri_undefine_clear_variables();
    } else {
        brkpt_line = -1;
        if (depth != reset_depth::switch_rbase)
            ri_clear_global_variables();
        ri_clear_rbase_info();
        ri_clear_goal_list();
        ri_clear_goal_stack();
        curr_rule_num = 0;
        IP = 0;
    }
    if (depth == reset_depth::start)
        reset_to_start(*this);
    ri_clear_opstack();
    actv_line = -1;
    stop_line = -1;
}

void ri_what_if_reset(unsigned v) {
    ri_undefine_infered_variables();
    ri_undefine_variable(v);
    ri_what_if_reset_rules();
}

} // namespace orv
