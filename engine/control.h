// Clearing the engine's rule base state: the loaded rule base, and the
// global variables that survive switches between rule bases.
#pragma once

namespace orv {

// Frees the loaded rule base: map table, variable arrays, rules, displays,
// local variables and the goal tree. The global records stay.
void ri_clear_rbase_info();

// Frees every global variable record and empties globvar_list.
void ri_clear_global_variables();

// Makes variable number v undefined: a STRING's text and a GROUP's members
// go; confidence, explain_flag and ignorant_flag stay.
void ri_undefine_variable(unsigned v);

} // namespace orv
