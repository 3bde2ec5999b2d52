// The expression evaluator (see mld_eval.h).
#include "mld_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "check.h"
#include "fms.h"
#include "mld_frames.h"
#include "mld.h"
#include "mld_core.h"
#include "mld_functions.h"
#include "mld_opcodes.h"

namespace mld {

namespace {

// The read position of the running evaluation and the last text read.
static constexpr std::size_t &IP = st.ev.IP;
static constexpr std::string &str = st.ev.str;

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

// A text cut to `width` - 1 characters.
opstack_struct text_entry(const std::string &text, std::int16_t type = T_STRING, std::size_t width = OPSTACK_TEXT) {
    opstack_struct e;
    e.type = type;
    e.data.String.assign(text, 0, std::min(text.size(), width - 1));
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
bool path_value(const name_ref &r, std::int16_t mode, opstack_struct &out) {
    if (mld_fetch_frame_value(r.system_id, r.attr_id, out))
        return true;
    if (mode != MODEL_MODE)
        return false;
    for (const index_list_type *i = ms.first_index; i != nullptr; i = i->next_index)
        if (i->sysname == r.system && i->curr_index != -1)
            return mld_fetch_frame_value(mld_name_id(mld_join_and_rename(r.system, i->curr_index)), r.attr_id, out);
    return false;
}

// What a name is: the first lookup that knows it decides (precondition
// variables only in model mode).
void classify_name(const std::string &name, name_ref &r, bool globvars) {
    if (const globvar_list_type *g = globvars ? mld_get_globvar(name) : nullptr) {
        r.kind = name_ref::GLOBVAR;
        r.globvar = g;
    } else if (const index_list_type *i = mld_get_index(name)) {
        r.kind = name_ref::INDEX;
        r.index = i;
    } else if (mld_get_attr(name) != nullptr) {
        r.kind = name_ref::PATH;
        std::size_t point = name.find('.');
        r.system = name.substr(0, point);
        r.attr = name.substr(point + 1);
        r.system_id = mld_name_id(r.system);
        r.attr_id = mld_name_id(r.attr);
    } else {
        r.kind = name_ref::TEXT;
    }
}

bool push_classified(const std::string &name, const name_ref &r, std::int16_t mode) {
    switch (r.kind) {
    case name_ref::GLOBVAR: mld_push_opstack(value_entry(r.globvar->type, r.globvar->value)); return true;
    case name_ref::INDEX: mld_push_opstack(index_entry(r.index)); return true;
    case name_ref::PATH: {
        opstack_struct e;
        if (!path_value(r, mode, e))
            return false;
        mld_push_opstack(std::move(e));
        return true;
    }
    default: mld_push_opstack(text_entry(name)); return true;
    }
}

// OP_VAL: the name's value.
bool push_name(const std::string &name, std::int16_t mode) {
    if (mode == FUNCTION_MODE) {
        if (ei_var_list_type *v = ei_get_var(name)) {
            if (v->flag != 1)
                return false;
            mld_push_opstack(value_entry(v->type, v->value));
            return true;
        }
    }
    name_ref r;
    classify_name(name, r, mode != FUNCTION_MODE);
    return push_classified(name, r, mode);
}

// OP_VAL in model mode while the model is fixed (during synthesis): what
// the name at this code offset stands for is found once, and the name is
// not read again.
bool push_fixed_name() {
    std::size_t at = IP;
    auto [it, fresh] = ds.name_refs.try_emplace(static_cast<std::uint32_t>(at));
    name_ref &r = it->second;
    if (fresh) {
        const std::string &name = mld_string_code();
        classify_name(name, r, true);
        r.text = name;
        r.next = static_cast<std::uint32_t>(IP);
    } else {
        IP = r.next;
    }
    return push_classified(r.text, r, MODEL_MODE);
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
    case OP_VAL:
        if (mode == MODEL_MODE && ds.model_fixed)
            return push_fixed_name();
        return push_name(mld_string_code(), mode);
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

namespace {

std::int16_t evaluate_general(std::int16_t mode);

enum expr_shape_value : std::uint8_t { SHAPE_UNSEEN = 0, SHAPE_ANY = 1, SHAPE_ONE_NAME = 2 };

// The expression at `at` that is one OP_VAL of a text or a model path and
// OP_END, once its name has been classified; null otherwise.
// Shapes noted for other code than the code held now count for nothing.
inline const name_ref *one_name_at(std::size_t at) {
    if (ds.expr_shape.size() != ds.code.size() || at >= ds.expr_shape.size())
        return nullptr;
    return ds.expr_shape[at] == SHAPE_ONE_NAME ? ds.expr_name[at] : nullptr;
}

// A model path's value without a copy, found as path_value finds it.
bool path_view(const name_ref &r, opstack_data_type &scratch, std::int16_t &type, const opstack_data_type *&where) {
    if (mld_frame_value_view(r.system_id, r.attr_id, scratch, type, where))
        return true;
    for (const index_list_type *i = ms.first_index; i != nullptr; i = i->next_index)
        if (i->sysname == r.system && i->curr_index != -1)
            return mld_frame_value_view(mld_name_id(mld_join_and_rename(r.system, i->curr_index)), r.attr_id,
                                        scratch, type, where);
    return false;
}

// After the first evaluation at `at`: whether it is one name.
void note_shape(std::size_t at) {
    if (ds.expr_shape.size() != ds.code.size()) {
        ds.expr_shape.assign(ds.code.size(), SHAPE_UNSEEN);
        ds.expr_name.assign(ds.code.size(), nullptr);
    }
    if (at >= ds.expr_shape.size() || ds.expr_shape[at] != SHAPE_UNSEEN)
        return;
    ds.expr_shape[at] = SHAPE_ANY;
    if (ds.code[at] != OP_VAL)
        return;
    auto it = ds.name_refs.find(static_cast<std::uint32_t>(at + 1));
    if (it == ds.name_refs.end())
        return;
    name_ref &r = it->second;
    if ((r.kind != name_ref::TEXT && r.kind != name_ref::PATH) || r.next >= ds.code.size() ||
        ds.code[r.next] != OP_END)
        return;
    // As text_entry makes it (the code's texts are cut already).
    r.text_value = opstack_data_type{};
    if (r.kind == name_ref::TEXT)
        r.text_value.String = r.text;
    ds.expr_shape[at] = SHAPE_ONE_NAME;
    ds.expr_name[at] = &r;
}

// The one name's value as the general evaluation gives it, without the
// operand stack.
std::int16_t evaluate_one_name(const name_ref &r) {
    ds.opstack.clear();
    IP = r.next;
    if (r.kind == name_ref::TEXT) {
        IP = r.next + 1;
        expr_value.type = T_STRING;
        expr_value.value.Int = 0;
        expr_value.value.Double = 0.0;
        expr_value.value.String.assign(r.text);
        return EVAL_SUCCESS;
    }
    opstack_struct e;
    if (!path_value(r, MODEL_MODE, e))
        return EVAL_ERROR;
    IP = r.next + 1;
    expr_value.type = e.type;
    expr_value.value = std::move(e.data);
    return EVAL_SUCCESS;
}

} // namespace

std::int16_t mld_evaluate_view(std::int32_t offset, std::int16_t mode, opstack_data_type &scratch,
                               std::int16_t &type, const opstack_data_type *&where) {
    if (mode == MODEL_MODE && ds.model_fixed) {
        if (const name_ref *r = one_name_at(static_cast<std::uint16_t>(offset))) {
            // As evaluate_one_name, with the value left where it is.
            ds.opstack.clear();
            IP = r->next;
            if (r->kind == name_ref::TEXT) {
                type = T_STRING;
                where = &r->text_value;
            } else if (!path_view(*r, scratch, type, where)) {
                return EVAL_ERROR;
            }
            IP = r->next + 1;
            return EVAL_SUCCESS;
        }
    }
    std::int16_t result = mld_evaluate_expression(offset, mode);
    if (result == EVAL_SUCCESS) {
        type = expr_value.type;
        where = &expr_value.value;
    }
    return result;
}

std::int16_t mld_evaluate_expression(std::int32_t offset, std::int16_t mode) {
    IP = static_cast<std::uint16_t>(offset);
    const bool fixed = mode == MODEL_MODE && ds.model_fixed;
    const std::size_t at = IP;
    if (fixed)
        if (const name_ref *r = one_name_at(at))
            return evaluate_one_name(*r);
    std::int16_t result = evaluate_general(mode);
    if (fixed)
        note_shape(at);
    return result;
}

namespace {
std::int16_t evaluate_general(std::int16_t mode) {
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
    // The result is moved out of the entry that is popped.
    expr_value.type = mld_type_top_opstack();
    expr_value.value = std::move(ds.opstack.back().data);
    mld_pop_opstack();
    return EVAL_SUCCESS;
}
} // namespace

// The dispatch makes sure that an instruction and its operand lie inside
// the code before the readers run.
int mld_char_code() {
    ORV_CHECK(IP < ds.code.size());
    return ds.code[IP++];
}

std::int16_t mld_int_code() {
    ORV_CHECK(IP + 2 <= ds.code.size());
    auto v = static_cast<std::uint16_t>(ds.code[IP] | (ds.code[IP + 1] << 8));
    IP += 2;
    return static_cast<std::int16_t>(v);
}

double mld_double_code() {
    ORV_CHECK(IP + 8 <= ds.code.size());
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
    std::size_t left = IP < ds.code.size() ? ds.code.size() - IP : 0;
    const unsigned char *start = left > 0 ? ds.code.data() + IP : nullptr;
    const void *zero = left > 0 ? std::memchr(start, 0, left) : nullptr;
    std::size_t len = zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char *>(zero) - start) : left;
    if (left > 0)
        str.assign(reinterpret_cast<const char *>(start), std::min(len, OPSTACK_TEXT - 1));
    else
        str.clear();
    IP += len + 1;
    return str;
}

// The stack grows by 100 entries at a time.
void mld_push_opstack(const opstack_struct &entry) { mld_push_opstack(opstack_struct(entry)); }

void mld_push_opstack(opstack_struct &&entry) {
    if (ds.opstack.size() == ds.opstack.capacity())
        mld_grow(ds.opstack, 100, "memory allocation failure");
    ds.opstack.push_back(std::move(entry));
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
    return mld_fetch_frame_value(mld_name_id(frame), mld_name_id(attr), out);
}

bool mld_frame_value_view(std::int32_t frame, std::int32_t attr, opstack_data_type &scratch, std::int16_t &type,
                          const opstack_data_type *&where) {
    switch (mld_frame_peek(frame, attr, scratch, where)) {
    case orv::FMS_INTEGER: type = T_INTEGER; return true;
    case orv::FMS_DOUBLE: type = T_DOUBLE; return true;
    case orv::FMS_STRING:
        type = T_STRING;
        if (where->String.size() > FR_VAL_SIZE - 1) {
            // Cut to what fr_val holds.
            if (where != &scratch)
                scratch.String.assign(where->String, 0, FR_VAL_SIZE - 1);
            else
                scratch.String.resize(FR_VAL_SIZE - 1);
            where = &scratch;
        }
        return true;
    default: return false;
    }
}

bool mld_fetch_frame_value(std::int32_t frame, std::int32_t attr, opstack_struct &out) {
    opstack_data_type v;
    const opstack_data_type *at = nullptr;
    // As the entries int_entry, double_entry and text_entry make.
    switch (mld_frame_peek(frame, attr, v, at)) {
    case orv::FMS_INTEGER:
        out.type = T_INTEGER;
        out.data.Int = at->Int;
        out.data.Double = 0.0;
        out.data.String.clear();
        return true;
    case orv::FMS_DOUBLE:
        out.type = T_DOUBLE;
        out.data.Int = 0;
        out.data.Double = at->Double;
        out.data.String.clear();
        return true;
    case orv::FMS_STRING:
        out.type = T_STRING;
        out.data.Int = 0;
        out.data.Double = 0.0;
        out.data.String.assign(at->String, 0, std::min(at->String.size(), FR_VAL_SIZE - 1));
        return true;
    default: return false;
    }
}

std::string mld_join_and_rename(const std::string &name, int n) { return name + "[" + std::to_string(n) + "]"; }

} // namespace mld
