// Deep copies of the model's records and their releases. A copy owns every
// record and text it holds, shares nothing with its source and leaves out
// the systems, attributes and values whose preset_flag is 0. Each copy
// returns null for a null argument; each release does nothing for one.
#pragma once

#include "mld_records.h"

namespace mld {

// One system with everything below it; null when its preset_flag is 0.
system_type *mld_generate_system_downwards(const system_type *system);
// The same as releasing `old` and copying `system`, with old's records
// reused where the copy needs the same records.
system_type *mld_regenerate_system_downwards(system_type *old, const system_type *system);
// A copy of `system` for one combination: its spare copy refreshed in
// place when it has one, else a fresh copy.
system_type *mld_take_copy(system_type *system);
// Ends the use of a copy of `system`: kept as its spare copy when it has
// none, else released.
void mld_give_back_copy(system_type *system, system_type *copy);
// An attribute list from `attr` to its end.
attr_type *mld_generate_attr_downwards(const attr_type *attr);
// One attribute with its constraints and values, without the ones after it;
// null when its preset_flag is 0.
attr_type *mld_generate_one_attr_only(const attr_type *attr);
value_type *mld_generate_value_downwards(const value_type *value);
rule_type *mld_generate_rule_downwards(const rule_type *rule);
string_list_type *mld_generate_order_list(const string_list_type *node);
antc_type *mld_generate_antc_downwards(const antc_type *cond);
constr_type *mld_generate_constr_downwards(const constr_type *constr);
program_type *mld_generate_program_downwards(const program_type *program);
procedure_type *mld_generate_procedure_downwards(const procedure_type *procedure);
arg_type *mld_generate_arg_downwards(const arg_type *arg);

// Releases of copies. Lists inside a record go from their last element back
// to their first, then the record itself; never the next system.
void mld_free_system(system_type *system);
void mld_free_attr(attr_type *attr);
void mld_free_value(value_type *value);
void mld_free_rule(rule_type *rule);
void mld_free_order_list(string_list_type *node);
void mld_free_program(program_type *program);
void mld_free_procedure(procedure_type *procedure);
void mld_free_antc(antc_type *cond);
void mld_free_constr(constr_type *constr);
void mld_free_arg(arg_type *arg);

} // namespace mld
