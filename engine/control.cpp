// Freeing the loaded rule base and the global variables, for resets and
// before a rule base is loaded again.
#include "control.h"

#include <vector>

#include "chain.h"
#include "intfread.h"

namespace orv {

namespace {

// Empties a vector and gives its memory back.
template <class T> void release(std::vector<T> &v) { std::vector<T>().swap(v); }

// Frees a goal array and, with it, every sub-goal array.
void ri_clear_goal_info(std::vector<goal_type> &goals) { release(goals); }

// Frees a chain of variable records (names, rule lists, values, menus).
void free_variable_chain(var_list_type *&head) {
    while (head != nullptr) {
        var_list_type *next = head->next_var;
        delete head;
        head = next;
    }
}

} // namespace

// The map table and the arrays first, so nothing refers to the freed
// locals; the counters go to 0 with their arrays.
void ri_clear_rbase_info() {
    release(maptable);
    release(globvar);
    release(locvar);
    release(rulelist);
    release(displaylist);
    free_variable_chain(first_locvar);
    ri_clear_goal_info(top_goal);
    num_globvar = num_locvar = 0;
    num_rules = num_displays = num_topgoals = 0;
}

// Every global record goes; globvar_list is empty afterwards.
void ri_clear_global_variables() { free_variable_chain(globvar_list); }

void ri_undefine_variable(unsigned number) {
    var_type &v = *ri_get_variable_pointer(number);
    if (!v.defined)
        return;
    if (v.type == STRING_TYPE)
        v.info.single.value.clear();
    if (v.type == GROUP_TYPE) {
        v.info.group.first_value.clear();
        v.info.group.num_value = 0;
    }
    v.defined = 0;
}

} // namespace orv
