// The synthesis engine and what it builds on: the combination odometer of
// a system, the planning rules, the goal stack of pending subsystems, the
// outside programs answering through the work file, the solution files and
// the operator dialogue. The goal tree is made by mld_generate_goal_tree
// (mld_copy.h).
#pragma once

#include <cstdint>
#include <string>

#include "mld_model.h"

namespace mld {

// Combination counts, attempt numbers and design counts are 32-bit; a
// system with more combinations than this is refused (status 1).
inline constexpr std::int64_t MAX_COMBINATIONS = 2147483647;

// The byte that ends a complete design in "static.fil".
inline constexpr int END_BYTE = 26;

inline constexpr const char *WORK_FILE = "moldar.tmp";

// Counting (0 for a missing or deactivated system).
std::int32_t mld_system_combinations(const system_type *system);
std::int32_t mld_choices_at_attribute_level(const attr_type *attr);

// The odometer fields of a system and of every system its values refer to.
void mld_assign_counters(system_type *system);
void mld_assign_cycles(system_type *system);
// Advances the odometer of a copy step by step (the literal stepping).
void mld_reduce_all_counters_of_syste(system_type *copy, std::int32_t steps);
// Sets the odometer of a fresh copy directly to combination `index`, as
// `index` literal steps from its assigned state would.
void mld_select_combination(system_type *copy, std::int32_t index);
// The same for a copy of the synthesis, whose odometer is laid out once for
// as long as its records stay as they are; each digit's `chosen` is then
// the attribute's current choice.
void mld_choose_combination(system_type *copy, std::int32_t index);
// The current choice of a ONE_OF attribute: the first value whose counter is
// above 0, wrapping as a step does; null for an attribute without values.
value_type *mld_current_value(attr_type *attr);

// Planning rules.
void mld_evaluate_reschedule_planning();
void mld_enforce_reschedule_planning_(system_type *system, rule_type *rule);
void mld_evaluate_repeat_planning_rul(system_type *copy);
void mld_enforce_repeat_planning_rule(system_type *copy, rule_type *rule);

// REPEAT indexes.
void mld_add_and_adjust_index(index_list_type *index, int serial);
void mld_delete_and_adjust_index(index_list_type *index, int serial);
int mld_get_serial_no(const std::string &name);

// The goal stack.
void mld_push_goal_stack(attr_type *attr, system_type *sys);
void mld_pop_goal_stack();
attr_type *mld_goal_stack_attrdata();
system_type *mld_goal_stack_systdata();
void mld_connect_subsystems(attr_type *attr);

// Synthesises combination `i` of `system` on a fresh copy.
void mld_synthesise_system(system_type *system, std::int32_t i, attr_type *parent_attr, system_type *parent_sys);
void mld_abort_synthesis(system_type *system, system_type *copy, system_type *parent_sys);

// Outside programs: the cache and the value of one PROGRAM attribute of a
// copy (false when an argument failed to evaluate; the offset is then in
// `failed_offset`).
program_list_type *mld_get_program(const std::string &name);
void mld_record_arguments(const std::string &name);
int mld_record_program_value(const std::string &name, const std::string &sys, const std::string &attr);
bool mld_program_value(system_type *copy, attr_type *attr, std::int32_t &failed_offset);

// Solution files and the dialogue. "static.fil" is kept in memory while
// synthesising; this writes it to the open file as it stands.
void mld_flush_static_file();
void patch_the_solution();
// Writes "int.fil" with the last partial design copied, when one was.
void mld_write_int_file();
void mld_append_files();
void mld_show_solution_and_ask();
void mld_dump_frame_base();

} // namespace mld
