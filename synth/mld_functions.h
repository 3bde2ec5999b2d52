// Functions of the decomposition as the parser builds them: their
// variables, and the linking of BREAK, CONTINUE and block ends.
#pragma once

#include <string>

#include "mld_model.h"

namespace mld {

// The function whose definition is being parsed.
static constexpr func_list_type *&fn_ptr = st.fn_ptr;

// Declares each name of `names` as a variable of fn_ptr with `type`: a new
// one is appended, one declared before keeps its place and takes the type.
void ei_add_vars(int type, string_list_type *names);
// The variable of fn_ptr with that name, or null.
ei_var_list_type *ei_get_var(const std::string &name);
// Links every BREAK and CONTINUE of `list` to its loop and the last
// statement of each block to what follows the block.
void ei_establish_loops(func_list_type *fn, stmt_list_type *enclosing, stmt_list_type *list);

// The while stack of the loop linking.
void ei_push_whlstk(stmt_list_type *stmt);
void ei_pop_whlstk();
stmt_list_type *ei_data_top_whlstk();

} // namespace mld
