// The expression evaluator (see mld_eval.h).
#include "mld_eval.h"

#include <cmath>
#include <cstring>

#include "fms.h"
#include "mld.h"
#include "mld_core.h"
#include "mld_functions.h"
#include "mld_opcodes.h"

namespace mld {

expression expr_value;

namespace {

// The read position of the running evaluation and the last text read.
std::size_t IP = 0;
std::string str;

// Whether the read position has run past the code (its zero byte included):
// an expression cut short fails instead of reading on.
bool past_code(std::size_t need) { return IP + need > ds.code.size(); }

opstack_struct int_entry(int v) {
    opstack_struct e;
    e.type = T_INTEGER;
    e.data.Int = static_cast<std::int16_t>(v);
    return e;
}

opstack_struct double_entry(double v) {
    opstack_struct e;
    e.type = T_DOUBLE;
    e.data.Double = v;
    return e;
}

opstack_struct text_entry(const std::string &text, std::int16_t type = T_STRING) {
    opstack_struct e;
    e.type = type;
    e.data.String = mld_bounded(text, OPSTACK_TEXT);
    return e;
}

bool is_number(std::int16_t type) { return type == T_INTEGER || type == T_DOUBLE; }

double as_double(const opstack_struct &e) { return e.type == T_INTEGER ? e.data.Int : e.data.Double; }

[[noreturn]] void underflow() {
    mld_print("opstack in expression evaluation underflow");
    mld_exit(1);
}

opstack_struct pop_entry() {
    if (ds.opstack.empty())
        underflow();
    opstack_struct e = ds.opstack.back();
    ds.opstack.pop_back();
    return e;
}

// The value of a variable, precondition variable or index as an operand.
opstack_struct value_entry(std::int16_t type, const value_data &v) {
    if (type == T_INTEGER)
        return int_entry(v.Int);
    if (type == T_DOUBLE)
        return double_entry(v.Double);
    return text_entry(v.String);
}

// An index's current number; 1 while its REPEAT rule has not been applied.
opstack_struct index_entry(const index_list_type *i) { return int_entry(i->curr_index == -1 ? 1 : i->curr_index); }

// A model path: the value in the frame named by the system part; in model
// mode, failing that, in the frame of the copy that the system's index is
// at.
bool path_value(const std::string &path, std::int16_t mode, opstack_struct &out) {
    std::size_t point = path.find('.');
    std::string system = path.substr(0, point);
    std::string attr = path.substr(point + 1);
    if (mld_fetch_frame_value(system, attr, out))
        return true;
    if (mode != MODEL_MODE)
        return false;
    for (const index_list_type *i = ms.first_index; i != nullptr; i = i->next_index)
        if (i->sysname == system && i->curr_index != -1)
            return mld_fetch_frame_value(mld_join_and_rename(system, i->curr_index), attr, out);
    return false;
}

// OP_VAL: the first lookup that knows the name decides.
bool push_name(const std::string &name, std::int16_t mode) {
    if (mode == FUNCTION_MODE) {
        if (ei_var_list_type *v = ei_get_var(name)) {
            if (v->flag != 1)
                return false;
            mld_push_opstack(value_entry(v->type, v->value));
            return true;
        }
    } else if (globvar_list_type *g = mld_get_globvar(name)) {
        mld_push_opstack(value_entry(g->type, g->value));
        return true;
    }
    if (index_list_type *i = mld_get_index(name)) {
        mld_push_opstack(index_entry(i));
        return true;
    }
    if (mld_get_attr(name) != nullptr) {
        opstack_struct e;
        if (!path_value(name, mode, e))
            return false;
        mld_push_opstack(e);
        return true;
    }
    mld_push_opstack(text_entry(name));
    return true;
}

// OP_CUR, OP_MAX, OP_MIN: a number of the first index that repeats the
// system.
bool push_index_number(const std::string &system, int code) {
    for (const index_list_type *i = ms.first_index; i != nullptr; i = i->next_index)
        if (i->sysname == system) {
            mld_push_opstack(int_entry(code == OP_CUR ? i->curr_index
                                       : code == OP_MAX ? i->max_index
                                                        : i->min_index));
            return true;
        }
    return false;
}

// +, -, * and ^ in double precision; an integer result when both operands
// are integers.
bool arithmetic(int code) {
    opstack_struct right = pop_entry();
    opstack_struct left = pop_entry();
    if (!is_number(left.type) || !is_number(right.type))
        return false;
    double a = as_double(left), b = as_double(right);
    double r = code == OP_ADD ? a + b : code == OP_SUB ? a - b : code == OP_MUL ? a * b : std::pow(a, b);
    if (left.type == T_INTEGER && right.type == T_INTEGER)
        mld_push_opstack(int_entry(mld_to_int16(r)));
    else
        mld_push_opstack(double_entry(r));
    return true;
}

// Division: no divisor of 0 or within 1e-6 of 0; an integer quotient when
// two integers divide evenly.
bool divide() {
    opstack_struct right = pop_entry();
    if (right.type == T_INTEGER && right.data.Int == 0)
        return false;
    if (right.type == T_DOUBLE && right.data.Double > -1e-6 && right.data.Double < 1e-6)
        return false;
    opstack_struct left = pop_entry();
    if (!is_number(left.type) || !is_number(right.type))
        return false;
    double q = as_double(left) / as_double(right);
    if (left.type == T_INTEGER && right.type == T_INTEGER && int{left.data.Int} % int{right.data.Int} == 0)
        mld_push_opstack(int_entry(mld_to_int16(q)));
    else
        mld_push_opstack(double_entry(q));
    return true;
}

// The remainder of two integers, with the sign of the dividend.
bool modulo() {
    opstack_struct right = pop_entry();
    if (right.type != T_INTEGER || right.data.Int == 0)
        return false;
    opstack_struct left = pop_entry();
    if (left.type != T_INTEGER)
        return false;
    mld_push_opstack(int_entry(int{left.data.Int} % int{right.data.Int}));
    return true;
}

// A tangent is refused near the positive odd multiples of 1.5708.
bool tangent_defined(double x) {
    for (int k = 0; k <= 99; ++k)
        if (std::fabs((2 * k + 1) * 1.5708 - x) < 0.001)
            return false;
    return true;
}

// NEG, ABS, SIN, COS and TAN on one number.
bool unary(int code) {
    opstack_struct e = pop_entry();
    if (!is_number(e.type))
        return false;
    if (code == OP_NEG || code == OP_ABS) {
        if (e.type == T_INTEGER) {
            int v = e.data.Int;
            mld_push_opstack(int_entry(code == OP_NEG ? -v : (v < 0 ? -v : v)));
        } else {
            mld_push_opstack(double_entry(code == OP_NEG ? -e.data.Double : std::fabs(e.data.Double)));
        }
        return true;
    }
    double x = as_double(e);
    if (code == OP_TAN && !tangent_defined(x))
        return false;
    mld_push_opstack(double_entry(code == OP_SIN ? std::sin(x) : code == OP_COS ? std::cos(x) : std::tan(x)));
    return true;
}

// Performs one instruction; false when it fails.
bool step(int code, std::int16_t mode) {
    switch (code) {
    case OP_INT: mld_push_opstack(int_entry(mld_int_code())); return true;
    case OP_DOU: mld_push_opstack(double_entry(mld_double_code())); return true;
    case OP_STR: mld_push_opstack(text_entry(mld_string_code())); return true;
    case OP_VAL: return push_name(mld_string_code(), mode);
    case OP_PATH: mld_push_opstack(text_entry(mld_string_code(), T_PATH_TEXT)); return true;
    case OP_CUR:
    case OP_MAX:
    case OP_MIN: return push_index_number(mld_string_code(), code);
    case OP_TRUE: mld_push_opstack(int_entry(R_TRUE)); return true;
    case OP_FALSE: mld_push_opstack(int_entry(R_FALSE)); return true;
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_POW: return arithmetic(code);
    case OP_DIV: return divide();
    case OP_MOD: return modulo();
    case OP_NEG:
    case OP_ABS:
    case OP_SIN:
    case OP_COS:
    case OP_TAN: return unary(code);
    default: return true; // not an opcode: skipped
    }
}

} // namespace

std::int16_t mld_to_int16(double d) {
    if (!std::isfinite(d))
        return 0;
    double t = std::fmod(std::trunc(d), 4294967296.0);
    auto wide = static_cast<std::int64_t>(t);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(wide)));
}

std::int16_t mld_evaluate_expression(std::int32_t offset, std::int16_t mode) {
    IP = static_cast<std::uint16_t>(offset);
    ds.opstack.clear();
    for (;;) {
        if (past_code(1))
            return EVAL_ERROR;
        int code = mld_char_code();
        if (code == OP_END)
            break;
        const opinfo *info = lookup(code);
        std::size_t need = info == nullptr ? 0
                           : info->operand == operand_kind::i16 ? 2
                           : info->operand == operand_kind::f64 ? 8
                                                                 : 0;
        if (past_code(need) || !step(code, mode))
            return EVAL_ERROR;
    }
    expr_value.type = mld_type_top_opstack();
    expr_value.value = mld_data_top_opstack();
    mld_pop_opstack();
    return EVAL_SUCCESS;
}

int mld_char_code() { return ds.code[IP++]; }

std::int16_t mld_int_code() {
    auto v = static_cast<std::uint16_t>(ds.code[IP] | (ds.code[IP + 1] << 8));
    IP += 2;
    return static_cast<std::int16_t>(v);
}

double mld_double_code() {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | ds.code[IP + static_cast<std::size_t>(i)];
    IP += 8;
    double d;
    static_assert(sizeof d == sizeof bits);
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The code ends with a zero byte, so every text ends inside it.
const std::string &mld_string_code() {
    str.clear();
    while (IP < ds.code.size() && ds.code[IP] != 0)
        str.push_back(static_cast<char>(ds.code[IP++]));
    ++IP;
    str = mld_bounded(str, OPSTACK_TEXT);
    return str;
}

// The stack grows by 100 entries at a time.
void mld_push_opstack(const opstack_struct &entry) {
    if (ds.opstack.size() == ds.opstack.capacity())
        mld_grow(ds.opstack, 100, "memory allocation failure");
    ds.opstack.push_back(entry);
}

void mld_pop_opstack() {
    if (ds.opstack.empty())
        underflow();
    ds.opstack.pop_back();
}

std::int16_t mld_type_top_opstack() {
    if (ds.opstack.empty())
        underflow();
    return ds.opstack.back().type;
}

opstack_data_type mld_data_top_opstack() {
    if (ds.opstack.empty())
        underflow();
    return ds.opstack.back().data;
}

bool mld_fetch_frame_value(const std::string &frame, const std::string &attr, opstack_struct &out) {
    orv::fms_value_buffer v;
    switch (orv::fms_get_val(frame, attr, 1, v)) {
    case orv::FMS_INTEGER: out = int_entry(v.value.Int); return true;
    case orv::FMS_DOUBLE: out = double_entry(v.value.Double); return true;
    case orv::FMS_STRING: out = text_entry(mld_bounded(v.value.String, FR_VAL_SIZE)); return true;
    default: return false;
    }
}

std::string mld_join_and_rename(const std::string &name, int n) { return name + "[" + std::to_string(n) + "]"; }

} // namespace mld
