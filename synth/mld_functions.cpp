// Variables and loop linking of the decomposition's functions (see
// mld_functions.h).
#include "mld_functions.h"

#include "mld.h"
#include "mld_core.h"

namespace mld {

namespace {

bool is_parameter(const func_list_type *fn, const std::string &name) {
    for (const string_list_type *p = fn->args_ptr; p != nullptr; p = p->next_string)
        if (p->name == name)
            return true;
    return false;
}

[[noreturn]] void whlstk_underflow() {
    mld_print("whlstk in expression evaluation underflow");
    mld_exit(1);
}

// The last statement of a block goes on with the enclosing WHILE (tested
// again) or with what follows the enclosing IF; at the top it ends the
// function.
void link_block_end(stmt_list_type *s, stmt_list_type *enclosing) {
    if (s->next_stmt != nullptr || enclosing == nullptr)
        return;
    s->next_action_stmt = enclosing->type == S_WHILE ? enclosing : enclosing->next_action_stmt;
}

} // namespace

void ei_add_vars(int type, string_list_type *names) {
    for (string_list_type *n = names; n != nullptr; n = n->next_string) {
        ei_var_list_type *v = ei_get_var(n->name);
        if (v == nullptr) {
            v = mld_new<ei_var_list_type>();
            v->name = n->name;
            ei_var_list_type **link = &fn_ptr->first_var;
            while (*link != nullptr)
                link = &(*link)->next_var;
            *link = v;
        }
        v->type = static_cast<std::int16_t>(type);
        v->arg_flag = is_parameter(fn_ptr, n->name) ? 1 : 0;
        v->flag = -1;
    }
}

ei_var_list_type *ei_get_var(const std::string &name) {
    if (fn_ptr == nullptr)
        return nullptr;
    for (ei_var_list_type *v = fn_ptr->first_var; v != nullptr; v = v->next_var)
        if (v->name == name)
            return v;
    return nullptr;
}

void ei_establish_loops(func_list_type *fn, stmt_list_type *enclosing, stmt_list_type *list) {
    for (stmt_list_type *s = list; s != nullptr && s != enclosing; s = s->next_stmt) {
        switch (s->type) {
        case S_RETURN:
            break;
        case S_ASSIGNMENT:
            link_block_end(s, enclosing);
            break;
        case S_BREAK:
            if (ds.whlstk.empty()) {
                mld_print("error! misplaced BREAK statement in function %s\n", fn->name.c_str());
                mld_exit(1);
            }
            s->action.brk_ptr->brk_stmt = ei_data_top_whlstk()->next_action_stmt;
            break;
        case S_CONTINUE:
            if (ds.whlstk.empty()) {
                mld_print("error! misplaced CONTINUE statement in function %s\n", fn->name.c_str());
                mld_exit(1);
            }
            s->action.cont_ptr->cont_stmt = ei_data_top_whlstk();
            break;
        case S_WHILE:
            ei_push_whlstk(s);
            link_block_end(s, enclosing);
            ei_establish_loops(fn, s, s->action.whl_ptr->do_stmt);
            ei_pop_whlstk();
            break;
        case S_IF:
            link_block_end(s, enclosing);
            ei_establish_loops(fn, s, s->action.if_ptr->if_stmt);
            break;
        default:
            break;
        }
    }
}

// The stack grows by 25 entries at a time.
void ei_push_whlstk(stmt_list_type *stmt) {
    if (ds.whlstk.size() == ds.whlstk.capacity())
        mld_grow(ds.whlstk, 25, "memory re_allocation failure");
    ds.whlstk.push_back({stmt});
}

void ei_pop_whlstk() {
    if (ds.whlstk.empty())
        whlstk_underflow();
    ds.whlstk.pop_back();
}

stmt_list_type *ei_data_top_whlstk() {
    if (ds.whlstk.empty())
        whlstk_underflow();
    return ds.whlstk.back().stmt;
}

} // namespace mld
