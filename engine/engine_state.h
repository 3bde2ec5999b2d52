// The engine's state: one object holding the run file and its directory,
// the loaded rule base, the interpreter's registers and operand stack, the
// chaining and control loop's goals, and the settings the environment and
// the engine share for the stop test; and its resets, one per depth the
// environment knows.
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
    // The loader's local records, made in one block of local_block_size
    // (the locals chain runs through it); chained records outside it were
    // made one by one.
    var_list_type *local_block = nullptr;
    std::size_t local_block_size = 0;
    std::vector<var_type *> globvar;       // this rule base's globals, declaration order
    std::vector<var_type *> locvar;        // its locals, declaration order
    std::vector<std::int16_t> maptable;    // variable number -> -k globvar[k-1], +k locvar[k-1]
    std::vector<std::uint16_t> unmaptable; // the loader's inverse: mapped + globvar count -> variable number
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
    opstack_buffer opstack_ptr;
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

} // namespace orv
