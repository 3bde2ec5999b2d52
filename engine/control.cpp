// The inference control loop: the goals of a consultation pursued one after
// another, with the control statements STOP, RESTART and LOAD; and the
// clearing and undefining operations of the shell's resets.
#include "control.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chain.h"
#include "interp.h"
#include "dialogue_host.h"
#include "runfile_load.h"
#include "shellvars.h"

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

// Frees the locals chain: the records of the loader's block go with the
// block, any other record on its own.
void free_local_chain() {
    const var_list_type *first = ri_state.local_block;
    const var_list_type *last = first + ri_state.local_block_size;
    const std::less<const var_list_type *> before;
    for (var_list_type *p = ri_state.first_locvar; p != nullptr;) {
        var_list_type *next = p->next_var;
        if (before(p, first) || !before(p, last))
            delete p;
        p = next;
    }
    ri_state.first_locvar = nullptr;
    delete[] ri_state.local_block;
    ri_state.local_block = nullptr;
    ri_state.local_block_size = 0;
}

// A global concluded by a rule of the rule base being freed keeps that
// rule's name, so How still names it after a switch of rule bases.
void remember_global_setters() {
    for (var_type *v : ri_state.globvar) {
        if (v == nullptr || v->explain_flag < 0 ||
            static_cast<std::size_t>(v->explain_flag) >= ri_state.rulelist.size())
            continue;
        ri_state.earlier_setters[v] = ri_state.rulelist[static_cast<std::size_t>(v->explain_flag)].rule_name;
        v->explain_flag = EXPLAIN_EARLIER_RBASE;
    }
}

} // namespace

// The remembered rule name, or "" for a variable without one.
const char *ri_earlier_rule_name(const var_type *v) {
    auto it = ri_state.earlier_setters.find(v);
    return it == ri_state.earlier_setters.end() ? "" : it->second.c_str();
}

// The map table and the arrays first, so nothing refers to the freed
// locals.
void ri_clear_rbase_info() {
    remember_global_setters();
    release(ri_state.maptable);
    release(ri_state.unmaptable);
    release(ri_state.globvar);
    release(ri_state.locvar);
    release(ri_state.rulelist);
    release(ri_state.displaylist);
    free_local_chain();
    ri_clear_goal_info(ri_state.top_goal);
}

// Every global record goes; globvar_list is empty afterwards, and the
// loaded rule base's pointers to the records are null.
void ri_clear_global_variables() {
    ri_state.earlier_setters.clear();
    free_variable_chain(ri_state.globvar_list);
    for (var_type *&v : ri_state.globvar)
        v = nullptr;
}

void undefine_variable(var_type *v) { ri_undefine_variable(v); }

void ri_undefine_variable(unsigned number) { ri_undefine_variable(ri_get_variable_pointer(number)); }

namespace {

// Pursues one goal with the rule base's chaining mode.
int pursue(std::uint16_t goal) {
    int result;
    switch (ri_state.chain) {
    case 1: result = ri_forward_chain(goal); break;
    case 2: result = ri_hybrid_chain(goal); break;
    default: result = ri_backward_chain(goal); break;
    }
    ri_clear_opstack();
    return result;
}

// LOAD outside step mode: the named rule base replaces the loaded one and
// its goals replace the goal list.
void switch_rule_base() {
    ri_clear_rbase_info();
    ri_clear_goal_list();
    int err = ri_read_rbase_info(ri_state.curr_rbase);
    if (err != 0)
        ri_display_read_error(err);
    ri_state.goal_list_ptr = ri_dialogue().get_goal_list();
}

} // namespace

// One consultation over the goal list.
int ri_start_inferencing() {
    ri_state.inferencing_flag = 1;
    goal_list_type *g = ri_state.goal_list_ptr;
    while (g != nullptr) {
        int result = pursue(g->var_num);
        switch (result) {
        case CHAIN_KNOWN:
            g = g->next;
            break;
        case CHAIN_FAILED:
        case CHAIN_NO_RULES:
            ri_dialogue().display_chain_error(result, g->var_num);
            g = g->next;
            break;
        case EXEC_STOP:
            return INFER_FINISHED;
        case EXEC_RESTART:
            if (ri_state.stepmode == 1)
                return INFER_RESTART;
            ri_undefine_clear_variables();
            g = ri_state.goal_list_ptr;
            break;
        case EXEC_LOAD:
            ri_state.curr_rbase = checked_string(ri_state.rulebase_name_offset);
            if (ri_state.stepmode == 1)
                return INFER_SWITCHED;
            switch_rule_base();
            g = ri_state.goal_list_ptr;
            break;
        case EXEC_USER_LOAD:
            return INFER_LOAD;
        case EXEC_USER_RESET:
            return INFER_RESET;
        default:
            break; // the same goal again
        }
    }
    return INFER_FINISHED;
}

void ri_clear_goal_list() {
    while (ri_state.goal_list_ptr != nullptr) {
        goal_list_type *next = ri_state.goal_list_ptr->next;
        delete ri_state.goal_list_ptr;
        ri_state.goal_list_ptr = next;
    }
}

namespace {

// Every variable of the loaded rule base, globals first.
template <class F> void for_each_variable(F f) {
    for (var_type *v : ri_state.globvar)
        f(*v);
    for (var_type *v : ri_state.locvar)
        f(*v);
}

} // namespace

void ri_undefine_clear_variables() {
    for_each_variable([](var_type &v) {
        v.trying = 0;
        if (v.clear)
            ri_undefine_variable(&v);
    });
    for (rule_type &r : ri_state.rulelist)
        r.antc_index = r.tcons_index = r.econs_index = 0;
}

void ri_undefine_infered_variables() {
    for_each_variable([](var_type &v) {
        if (v.explain_flag != EXPLAIN_GIVEN)
            ri_undefine_variable(&v);
    });
}

// Undefines the variable of a record.
void ri_undefine_variable(var_type *v) {
    if (!v->defined)
        return;
    if (v->type == STRING_TYPE)
        v->info.single.value.clear();
    if (v->type == GROUP_TYPE) {
        v->info.group.first_value.clear();
        v->info.group.num_value = 0;
    }
    v->defined = 0;
}

// What If in forward and hybrid mode runs the rules again from the start, so
// that conclusions it removed can be reached again.
void ri_what_if_reset_rules() {
    if (ri_state.chain == 0)
        return;
    for (rule_type &r : ri_state.rulelist)
        r.status = RULE_NOT_TRIED;
}

} // namespace orv
