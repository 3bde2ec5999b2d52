// The function interpreter (see mld_interpret.h).
#include "mld_interpret.h"

#include "mld.h"
#include "mld_constraints.h"
#include "mld_core.h"
#include "mld_eval.h"
#include "mld_functions.h"

namespace mld {

namespace {

[[noreturn]] void underflow() {
    mld_print("argstack in expression evaluation underflow");
    mld_exit(1);
}

// Binds one argument to `v`: an integer to an integer or (converted) a
// double parameter, a double to a double, a text to a text.
bool bind(ei_var_list_type *v, const opstack_struct &arg) {
    if (v->arg_flag != 1)
        return false;
    if (arg.type == T_INTEGER && v->type == T_INTEGER)
        v->value.Int = arg.data.Int;
    else if (arg.type == T_INTEGER && v->type == T_DOUBLE)
        v->value.Double = arg.data.Int;
    else if (arg.type == T_DOUBLE && v->type == T_DOUBLE)
        v->value.Double = arg.data.Double;
    else if (arg.type == T_STRING && v->type == T_STRING)
        v->value.String = mld_bounded(arg.data.String, OPSTACK_TEXT);
    else
        return false;
    v->flag = 1;
    return true;
}

bool bind_arguments() {
    ei_var_list_type *v = fn_ptr->first_var;
    while (!ds.argstack.empty()) {
        if (v == nullptr)
            return false;
        opstack_struct arg = ds.argstack.back();
        mld_pop_argstack();
        if (!bind(v, arg))
            return false;
        v = v->next_var;
    }
    return true;
}

// Stores a number or a text into a variable: an integer into either kind of
// number, a double into a double or truncated into an integer, a text into a
// text only.
bool store(ei_var_list_type *v, std::int16_t type, const opstack_data_type &value) {
    if (type == T_STRING) {
        if (v->type != T_STRING)
            return false;
        v->value.String = mld_bounded(value.String, OPSTACK_TEXT);
    } else if (type == T_INTEGER || type == T_DOUBLE) {
        double d = type == T_INTEGER ? value.Int : value.Double;
        if (v->type == T_INTEGER)
            v->value.Int = type == T_INTEGER ? value.Int : mld_to_int16(d);
        else if (v->type == T_DOUBLE)
            v->value.Double = d;
        else
            return false;
    } else {
        return false;
    }
    v->flag = 1;
    return true;
}

// An indexed path "system[variable].attribute": the value of the attribute
// in the frame of the copy that the integer variable numbers.
bool path_value(const std::string &path, opstack_struct &out) {
    std::size_t open = path.find('[');
    std::size_t close = open == std::string::npos ? open : path.find(']', open);
    if (close == std::string::npos || close + 1 >= path.size() || path[close + 1] != '.')
        return false;
    ei_var_list_type *index = ei_get_var(path.substr(open + 1, close - open - 1));
    if (index == nullptr || index->flag != 1 || index->type != T_INTEGER)
        return false;
    return mld_fetch_frame_value(mld_join_and_rename(path.substr(0, open), index->value.Int),
                                 path.substr(close + 2), out);
}

bool assign(const assg_type *a) {
    ei_var_list_type *v = ei_get_var(a->name);
    if (v == nullptr || mld_evaluate_expression(a->expr, FUNCTION_MODE) != EVAL_SUCCESS)
        return false;
    if (expr_value.type != T_PATH_TEXT)
        return store(v, expr_value.type, expr_value.value);
    opstack_struct fetched;
    return path_value(expr_value.value.String, fetched) && store(v, fetched.type, fetched.data);
}

} // namespace

// The stack grows by 25 entries at a time.
void mld_push_argstack(const opstack_struct &entry) {
    if (ds.argstack.size() == ds.argstack.capacity())
        mld_grow(ds.argstack, 25, "memory allocation failure");
    ds.argstack.push_back(entry);
}

void mld_pop_argstack() {
    if (ds.argstack.empty())
        underflow();
    ds.argstack.pop_back();
}

std::int16_t mld_type_top_argstack() {
    if (ds.argstack.empty())
        underflow();
    return ds.argstack.back().type;
}

opstack_data_type mld_data_top_argstack() {
    if (ds.argstack.empty())
        underflow();
    return ds.argstack.back().data;
}

func_list_type *mld_get_func(const std::string &name) {
    for (func_list_type *f = ms.first_procedure; f != nullptr; f = f->next_fn)
        if (f->name == name)
            return f;
    return nullptr;
}

std::int16_t ei_evaluate_condition(std::int32_t expr1, std::int32_t expr2, int opcode) {
    return mld_compare_expressions(expr1, expr2, opcode, FUNCTION_MODE);
}

std::int16_t ei_interpret(stmt_list_type *first) {
    if (fn_ptr == nullptr || !bind_arguments())
        return EVAL_ERROR;
    stmt_list_type *s = first;
    while (s != nullptr) {
        switch (s->type) {
        case S_ASSIGNMENT:
            if (!assign(s->action.assg_ptr))
                return EVAL_ERROR;
            s = s->next_action_stmt;
            break;
        case S_RETURN:
            if (mld_evaluate_expression(s->action.ret_ptr->expr, FUNCTION_MODE) != EVAL_SUCCESS)
                return EVAL_ERROR;
            fn_value.type = expr_value.type;
            fn_value.value = expr_value.value;
            return EI_RETURNED;
        case S_BREAK: s = s->action.brk_ptr->brk_stmt; break;
        case S_CONTINUE: s = s->action.cont_ptr->cont_stmt; break;
        case S_IF:
        case S_WHILE: {
            bool is_if = s->type == S_IF;
            std::int32_t e1 = is_if ? s->action.if_ptr->expr1 : s->action.whl_ptr->expr1;
            std::int32_t e2 = is_if ? s->action.if_ptr->expr2 : s->action.whl_ptr->expr2;
            int op = is_if ? s->action.if_ptr->opcode : s->action.whl_ptr->opcode;
            std::int16_t r = ei_evaluate_condition(e1, e2, op);
            if (r == EVAL_ERROR)
                return EVAL_ERROR;
            if (r == R_TRUE)
                s = is_if ? s->action.if_ptr->if_stmt : s->action.whl_ptr->do_stmt;
            else
                s = s->next_action_stmt;
            break;
        }
        default: return EVAL_ERROR;
        }
    }
    return EI_NO_RETURN;
}

void mld_reset_func_vars() {
    if (fn_ptr == nullptr)
        return;
    for (ei_var_list_type *v = fn_ptr->first_var; v != nullptr; v = v->next_var)
        v->flag = -1;
}

} // namespace mld
