// Conditions, attribute constraints and meta constraints (see
// mld_constraints.h).
#include "mld_constraints.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "mld_core.h"
#include "mld_eval.h"
#include "mld_frames.h"

namespace mld {

namespace {

// The type-pair code: integer 1, double 10, text 100 on the left; integer
// 1, double 11, text 200 on the right; 0 for anything else.
int pair_code(std::int16_t left, std::int16_t right) {
    int l = left == T_INTEGER ? 1 : left == T_DOUBLE ? 10 : left == T_STRING ? 100 : -1;
    int r = right == T_INTEGER ? 1 : right == T_DOUBLE ? 11 : right == T_STRING ? 200 : -1;
    return l < 0 || r < 0 ? 0 : l + r;
}

template <class T> bool relation(T a, T b, int opcode) {
    switch (opcode) {
    case REL_NE: return a != b;
    case REL_GT: return a > b;
    case REL_GE: return a >= b;
    case REL_LT: return a < b;
    case REL_LE: return a <= b;
    case REL_EQ: return a == b;
    default: return true;
    }
}

// "meta constraint no: N is violated", the number formatted here.
void list_meta_violation(int no) {
    char line[64];
    static constexpr char head[] = "meta constraint no: ";
    static constexpr char tail[] = " is violated\n";
    std::memcpy(line, head, sizeof head - 1);
    char *end = std::to_chars(line + sizeof head - 1, line + 40, no).ptr;
    std::memcpy(end, tail, sizeof tail - 1);
    mld_list_bytes(line, static_cast<std::size_t>(end - line) + sizeof tail - 1);
}

double number(std::int16_t type, const opstack_data_type &v) { return type == T_INTEGER ? v.Int : v.Double; }

} // namespace

bool mld_compare(std::int16_t left_type, const opstack_data_type &left, std::int16_t right_type,
                 const opstack_data_type &right, int opcode) {
    switch (pair_code(left_type, right_type)) {
    case 2: return relation(int{left.Int}, int{right.Int}, opcode);
    case 11:
    case 12:
    case 21: return relation(number(left_type, left), number(right_type, right), opcode);
    case 300:
        if (opcode == REL_EQ)
            return left.String == right.String;
        if (opcode == REL_NE)
            return left.String != right.String;
        return false;
    case 201:
    case 210: return false;
    default: return true;
    }
}

std::int16_t mld_compare_expressions(std::int32_t expr1, std::int32_t expr2, int opcode, std::int16_t mode) {
    // Values that are one name each are compared where they are.
    opstack_data_type scratch1, scratch2;
    std::int16_t left_type = 0, right_type = 0;
    const opstack_data_type *left = nullptr, *right = nullptr;
    if (mld_evaluate_view(expr1, mode, scratch1, left_type, left) != EVAL_SUCCESS)
        return EVAL_ERROR;
    // A left result in expr_value is moved aside, and put back when the
    // right side fails, so that a failure leaves the last result as it was.
    expression kept;
    const bool moved = left == &expr_value.value;
    if (moved) {
        kept = std::move(expr_value);
        left = &kept.value;
    }
    if (mld_evaluate_view(expr2, mode, scratch2, right_type, right) != EVAL_SUCCESS) {
        if (moved)
            expr_value = std::move(kept);
        return EVAL_ERROR;
    }
    const bool holds = mld_compare(left_type, *left, right_type, *right, opcode);
    // A right side that left expr_value alone leaves it with the left result.
    if (moved && right != &expr_value.value)
        expr_value = std::move(kept);
    return holds ? R_TRUE : R_FALSE;
}

std::int16_t mld_evaluate_condition(const antc_type *cond) {
    if (cond == nullptr)
        return R_TRUE;
    return mld_compare_expressions(cond->expr1, cond->expr2, cond->opcode, MODEL_MODE);
}

// An attribute without a value in its frame satisfies its constraints.
// The attribute's value is fetched once: evaluating a constraint's right
// side never changes a frame.
std::int16_t mld_evaluate_constraints(const system_type *system, const attr_type *attr) {
    if (attr->first_constraint == nullptr)
        return R_TRUE;
    opstack_data_type scratch, right_scratch;
    std::int16_t left_type = 0, right_type = 0;
    const opstack_data_type *left = nullptr, *right = nullptr;
    if (!mld_frame_value_view(mld_name_id(system), mld_name_id(attr), scratch, left_type, left))
        return R_TRUE;
    for (const constr_type *c = attr->first_constraint; c != nullptr; c = c->next_constr) {
        if (mld_evaluate_view(c->expr_offset, MODEL_MODE, right_scratch, right_type, right) != EVAL_SUCCESS)
            return EVAL_ERROR;
        if (!mld_compare(left_type, *left, right_type, *right, c->opcode))
            return R_FALSE;
    }
    return R_TRUE;
}

// An IF condition that fails or cannot be evaluated keeps the meta
// constraint from applying; a THEN condition that cannot be evaluated
// holds.
std::int16_t mld_evaluate_meta_constraints() {
    for (const meta_constraint_type *m = ms.first_meta_constraint; m != nullptr; m = m->next_meta_constraint) {
        bool applies = true;
        for (const antc_type *a = m->first_antc; a != nullptr && applies; a = a->next_antc)
            applies = mld_evaluate_condition(a) == R_TRUE;
        if (!applies)
            continue;
        for (const antc_type *a = m->first_cond; a != nullptr; a = a->next_antc)
            if (mld_evaluate_condition(a) == R_FALSE) {
                list_meta_violation(m->no);
                return R_FALSE;
            }
    }
    return R_TRUE;
}

} // namespace mld
