// Conditions, attribute constraints and meta constraints: two evaluated
// operands compared by one relational code through one comparison table.
#pragma once

#include <cstdint>

#include "mld_model.h"

namespace mld {

// The comparison table: whether `left` `opcode` `right` holds. Numbers
// compare as numbers; two texts compare for equality only; a number against
// a text never holds; a text against a number, and any other pair, always.
bool mld_compare(std::int16_t left_type, const opstack_data_type &left, std::int16_t right_type,
                 const opstack_data_type &right, int opcode);

// Evaluates both sides of a condition in `mode` and compares them: 305,
// 306, or 17 when a side fails (the right one is then not evaluated).
std::int16_t mld_compare_expressions(std::int32_t expr1, std::int32_t expr2, int opcode, std::int16_t mode);

// A condition in model mode; a null condition holds.
std::int16_t mld_evaluate_condition(const antc_type *cond);
// The value the attribute has just received in the frame of the system
// copy against its constraints: 305 all hold (or no value), 306 one is
// violated, 17 an expression failed.
std::int16_t mld_evaluate_constraints(const system_type *system, const attr_type *attr);
// Every meta constraint: 306 after writing the first violated one's line
// into the listing, otherwise 305.
std::int16_t mld_evaluate_meta_constraints();

} // namespace mld
