// Clearing the engine's rule base state: the loaded rule base, and the
// global variables that survive switches between rule bases.
#pragma once

#include <cstdint>

#include "engine_state.h"
#include "results.h"

namespace orv {

// One consultation over goal_list_ptr; an infer_result: finished (all
// goals, or STOP); in step mode RESTART and the switch of LOAD (curr_rbase
// names the new rule base); the user's Load or Reset at a stop.
int ri_start_inferencing();

// Frees the goal list.
void ri_clear_goal_list();

// Clears every `trying` flag, undefines the CLEAR variables and sets every
// rule's statement indexes back to 0.
void ri_undefine_clear_variables();

// Undefines every variable that rules concluded.
void ri_undefine_infered_variables();

// Undefines the variable of a record (see the variable-number form below).
void ri_undefine_variable(var_type *v);

// The environment's Undefine Variable on a record: as ri_undefine_variable.
void undefine_variable(var_type *v);

// Before What If re-runs a forward or hybrid consultation: every rule is
// "not yet tried" again.
void ri_what_if_reset_rules();

// Frees the loaded rule base: map table, variable arrays, rules, displays,
// local variables and the goal tree. The global records stay; those that
// its rules concluded get EXPLAIN_EARLIER_RBASE and keep the rule's name.
void ri_clear_rbase_info();

// `explain_flag` of a global variable concluded by a rule of a rule base
// that has been freed since: its rule number means nothing any more.
constexpr std::int16_t EXPLAIN_EARLIER_RBASE = -3;

// The name of the rule that concluded v, a global variable whose
// explain_flag is EXPLAIN_EARLIER_RBASE.
const char *ri_earlier_rule_name(const var_type *v);

// Frees every global variable record and empties globvar_list.
void ri_clear_global_variables();

// Makes variable number v undefined: a STRING's text and a GROUP's members
// go; confidence, explain_flag and ignorant_flag stay.
void ri_undefine_variable(unsigned v);

} // namespace orv
