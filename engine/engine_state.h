// The engine's state: one object holding the run file and its directory,
// the loaded rule base, the interpreter's registers and operand stack, the
// chaining and control loop's goals, and the settings the environment and
// the engine share for the stop test; and its resets, one per depth the
// environment knows. The state's parts keep their names as globals
// (references into the one object), so code reads as it always has.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "opstack.h"
#include "records.h"

namespace orv {

// How much a reset clears.
enum class reset_depth {
    restart,     // RESTART: only the CLEAR variables lose their values
    switch_rbase, // another rule base or Load: the loaded rule base goes, the globals stay
    full,        // the end of a consultation or Reset: the globals go as well
    start,       // as at program start: also the run file, the buffers and the settings
};

struct engine_state {
    // The run file and its directory, kept for the whole run.
    std::FILE *intfptr = nullptr;
    rbase_list *rbase_list_ptr = nullptr;

    // The string table and the code of the loaded rule base, each with a
    // NUL behind it; the buffers have the sizes the run file asks for and
    // size_string and size_code what the loaded section uses of them.
    std::vector<char> string_ptr;
    long size_string = 0;
    std::vector<unsigned char> code_ptr;
    long size_code = 0;
    std::string title;
    std::vector<char> temp_frm_value; // the frame instructions' value buffer

    // Variables: globals survive a switch, locals belong to the loaded
    // rule base.
    var_list_type *globvar_list = nullptr; // newest first
    var_list_type *first_locvar = nullptr; // declaration order
    std::vector<var_type *> globvar;       // this rule base's globals, declaration order
    std::vector<var_type *> locvar;        // its locals, declaration order
    std::vector<std::int16_t> maptable;    // variable number -> -k globvar[k-1], +k locvar[k-1]
    // The concluding rules' names of globals concluded in rule bases freed since.
    std::map<const var_type *, std::string> earlier_setters;

    std::vector<rule_type> rulelist;
    std::vector<goal_type> top_goal;
    std::vector<display_type> displaylist;

    // Settings of the loaded rule base.
    std::uint8_t conf_on = 0;
    std::uint8_t threshold = 50;
    std::uint8_t goalsel_on = 0;
    std::uint8_t chain = 0;

    // The interpreter.
    std::vector<opstack_struct> opstack_ptr;
    long opstack_pos = 0;                  // height; 0 is empty
    std::int32_t IP = 0;                   // code offset of the next byte to fetch
    std::uint16_t curr_rule_num = 0;       // the rule being executed
    std::uint16_t var_reqd = 0;            // variable number whose value is missing
    std::int32_t rulebase_name_offset = 0; // LOAD's rule base name
    std::int16_t new_assignment = 0;
    std::int16_t num_assigns = 0;

    // Chaining: the queue of the goal being pursued, the goal stack (top
    // at the back), the names of the top goal and of the goal pursued,
    // and num_assigns at the start of a forward cycle.
    rule_queue_type rule_queue;
    std::vector<goal_stack_data_type> goal_stack;
    std::string Goalvar;
    std::string Currvar;
    std::int16_t prev_num_assigns = 0;

    // The control loop's goals, in the order they are pursued.
    goal_list_type *goal_list_ptr = nullptr;

    // Shared with the environment: the stop test's state and settings
    // (env_flag, which the toolkit reads too, is a plain global of
    // shellvars.h).
    std::int16_t tab_spacing = 8;    // tab width, 3 to 8
    std::string curr_rbase;          // name of the current rule base
    std::int16_t stepmode = 1;       // 1 stop at every new line, 0 run to a line
    std::int16_t actv_line = -1;     // 0-based line being executed, -1 none
    std::int16_t brkpt_line = -1;    // the breakpoint line, -1 none
    std::int16_t stop_line = -1;     // the go-to-cursor line, -1 none
    std::uint8_t inferencing_flag = 0;
    std::int16_t actv_mode = 1;      // 1: the next pass reloads the rule base
    std::FILE *logfile = nullptr;    // "infer.log"; null while it is not open

    // Clears the state to `depth`. Every depth empties the operand stack,
    // the goal names and the active and go-to-cursor lines.
    void reset(reset_depth depth);
};

// The engine's one state.
extern engine_state ri_state;

// What If: every variable that rules concluded and variable v are
// undefined, and in forward and hybrid mode every rule is "not yet tried"
// again, before the consultation runs again.
void ri_what_if_reset(unsigned v);

// The number of variables of the loaded rule base.
inline std::size_t ri_num_variables() { return ri_state.globvar.size() + ri_state.locvar.size(); }

// The state's parts under their own names.
inline std::FILE *&intfptr = ri_state.intfptr;
inline rbase_list *&rbase_list_ptr = ri_state.rbase_list_ptr;
inline std::vector<char> &string_ptr = ri_state.string_ptr;
inline long &size_string = ri_state.size_string;
inline std::vector<unsigned char> &code_ptr = ri_state.code_ptr;
inline long &size_code = ri_state.size_code;
inline std::string &title = ri_state.title;
inline std::vector<char> &temp_frm_value = ri_state.temp_frm_value;
inline var_list_type *&globvar_list = ri_state.globvar_list;
inline var_list_type *&first_locvar = ri_state.first_locvar;
inline std::vector<var_type *> &globvar = ri_state.globvar;
inline std::vector<var_type *> &locvar = ri_state.locvar;
inline std::vector<std::int16_t> &maptable = ri_state.maptable;
inline std::vector<rule_type> &rulelist = ri_state.rulelist;
inline std::vector<goal_type> &top_goal = ri_state.top_goal;
inline std::vector<display_type> &displaylist = ri_state.displaylist;
inline std::uint8_t &conf_on = ri_state.conf_on;
inline std::uint8_t &threshold = ri_state.threshold;
inline std::uint8_t &goalsel_on = ri_state.goalsel_on;
inline std::uint8_t &chain = ri_state.chain;
inline std::vector<opstack_struct> &opstack_ptr = ri_state.opstack_ptr;
inline long &opstack_pos = ri_state.opstack_pos;
inline std::int32_t &IP = ri_state.IP;
inline std::uint16_t &curr_rule_num = ri_state.curr_rule_num;
inline std::uint16_t &var_reqd = ri_state.var_reqd;
inline std::int32_t &rulebase_name_offset = ri_state.rulebase_name_offset;
inline std::int16_t &new_assignment = ri_state.new_assignment;
inline std::int16_t &num_assigns = ri_state.num_assigns;
inline rule_queue_type &rule_queue = ri_state.rule_queue;
inline std::vector<goal_stack_data_type> &goal_stack = ri_state.goal_stack;
inline std::string &Goalvar = ri_state.Goalvar;
inline std::string &Currvar = ri_state.Currvar;
inline std::int16_t &prev_num_assigns = ri_state.prev_num_assigns;
inline goal_list_type *&goal_list_ptr = ri_state.goal_list_ptr;
inline std::int16_t &tab_spacing = ri_state.tab_spacing;
inline std::string &curr_rbase = ri_state.curr_rbase;
inline std::int16_t &stepmode = ri_state.stepmode;
inline std::int16_t &actv_line = ri_state.actv_line;
inline std::int16_t &brkpt_line = ri_state.brkpt_line;
inline std::int16_t &stop_line = ri_state.stop_line;
inline std::uint8_t &inferencing_flag = ri_state.inferencing_flag;
inline std::int16_t &actv_mode = ri_state.actv_mode;
inline std::FILE *&logfile = ri_state.logfile;

} // namespace orv
