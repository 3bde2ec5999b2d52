// The synthesiser's model: the records the parser builds from a
// decomposition and the tables of names it fills (mld_records.h), and the
// operations and checks on them. Every record comes from mld_new and lives
// until the model is reset. Texts are strings; where the language limits a
// length, the parser checks it.
#pragma once

#include <cstdint>
#include <string>

#include "mld_core.h"
#include "mld_records.h"

namespace mld {

// The model's heads are part of the one state (mld_state.h).
static constexpr model_state &ms = st.ms;

// Table operations; names are compared exactly, case included.
void mld_add_variables(int kind, string_list_type *names);
var_list_type *mld_get_variable(const std::string &name);
void mld_add_globvar(const std::string &name, int type, int sign, const std::string &text);
globvar_list_type *mld_get_globvar(const std::string &name);
void mld_add_to_proclist(const std::string &name, int kind);
proc_list_type *mld_get_proc(const std::string &name);
void mld_add_to_index_list(const std::string &index_name, const std::string &system_name);
index_list_type *mld_get_index(const std::string &name);
system_type *mld_get_system(const std::string &text);
attr_type *mld_get_attr(const std::string &path);
void mld_record_constraint(attr_type *attr, int opcode, std::int32_t offset);
void mld_record_meta_constraint(int no, antc_type *if_list, antc_type *then_list);
void mld_deactivate_system(std::string name);

// Appends `sys` to the parsed list of systems (the first becomes the top).
void mld_append_system(system_type *sys);

// The goal tree: second_system becomes a copy of the top system.
system_type *mld_generate_goal_tree();

// Checks after the last system and after the whole parse; each failure
// prints its message, closes the listing and ends with status 1.
void mld_establish_system_links();
void mld_check_for_errors();
void mld_check_func_availability();

} // namespace mld
