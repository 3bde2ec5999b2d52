// Chaining and the inference trace: backward chaining with its goal stack
// and rule queues, forward chaining in cycles, hybrid chaining with nested
// backward chains; the accessors of variables and rules by number, the
// value text and the writer of "infer.log".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_state.h"
#include "results.h"

namespace orv {

// The strategies; g is a variable number.
int ri_backward_chain(unsigned g);
int ri_forward_chain(unsigned g);
int ri_hybrid_chain(unsigned g);

// Rule queue of the goal being pursued.
void ri_enqueue(std::uint16_t rule);
void ri_dequeue();

// Goal stack.
void ri_push_stack(goal_stack_data_type data);
void ri_pop_stack();

// Empties the goal stack and the rule queue; the goals of the discarded
// entries lose their `trying` flags. Backward chaining calls it at its
// start, the shell's reset too.
void ri_clear_goal_stack();

// Retry helpers on rule r for the OR alternative of a failed antecedent.
int rule_can_be_retried(std::uint16_t r);
std::int32_t get_next_antc_code_offset(std::uint16_t r);
std::uint16_t get_this_antc_opstk_ht(std::uint16_t r);

// The record of variable number v, through the map table (checked).
var_type *ri_get_variable_pointer(unsigned v);
const char *ri_get_variable_name(unsigned v);

// The first variable of the loaded rule base, by number, whose name is
// exactly `name`; null when there is none.
var_type *get_var_pointer(const std::string &name);

// The value text of variable v, e.g. "5 [CF:80]"; valid until the next
// call, at most 499 characters.
const char *ri_get_variable_value(unsigned v);

// Rule accessors: null or -1 when r is not a rule of the loaded base.
const char *ri_get_rule_name(unsigned r);
std::int32_t ri_get_rule_code_offset(unsigned r);
int get_rule_startline_no(unsigned r);

// Appends a formatted line to "infer.log" when it is open.
[[gnu::format(printf, 1, 2)]] void ri_trace(const char *fmt, ...);

} // namespace orv
