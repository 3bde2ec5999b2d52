// The function interpreter: the argument stack through which a caller
// passes the arguments of one call, argument binding and the statements of
// a function run from a given one. Calls never nest.
#pragma once

#include <cstdint>
#include <string>

#include "mld_model.h"

namespace mld {

// The result of the last RETURN.
static constexpr fnv &fn_value = st.fn_value;

// What ei_interpret gives besides 17: a RETURN produced a result, or the
// statements ran out without one.
inline constexpr std::int16_t EI_RETURNED = -1;
inline constexpr std::int16_t EI_NO_RETURN = 0;

// The argument stack; reading or popping an empty one ends the program.
void mld_push_argstack(const opstack_struct &entry);
void mld_pop_argstack();
std::int16_t mld_type_top_argstack();
opstack_data_type mld_data_top_argstack();

// The defined function of that name, or null.
func_list_type *mld_get_func(const std::string &name);

// Binds the waiting arguments to fn_ptr's parameters (the last argument to
// the last parameter) and runs the statements from `first`: -1 with the
// result in fn_value, 0 without a RETURN, 17 on an error.
std::int16_t ei_interpret(stmt_list_type *first);
// A condition of an IF or WHILE, both sides in function mode: 305, 306, 17.
std::int16_t ei_evaluate_condition(std::int32_t expr1, std::int32_t expr2, int opcode);
// Marks every variable of fn_ptr unset.
void mld_reset_func_vars();

} // namespace mld
