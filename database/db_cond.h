// Conditions on tuples: building them, chaining them (the outcome of one
// decides which is tested next), evaluating a chain against the tuple
// being scanned, and releasing a chain.
#pragma once

#include <cstdint>

#include "db_relation.h"

namespace orv {

// Comparison codes; the tuple's value stands on the left.
enum db_comparison : std::uint8_t {
    DB_LESS = 2,
    DB_MORE = 3,
    DB_EQUAL = 4,
    DB_LESS_OR_EQUAL = 5,
    DB_MORE_OR_EQUAL = 6,
    DB_NOT_EQUAL = 7,
};

struct condition_type {
    std::uint16_t attr_num = 0;
    std::uint8_t op = 0; // the comparison code (`operator` is taken by the language)
    std::uint8_t code = 0; // the value's kind: a type code, 0 to 100 a text, 'm' an attribute
    VALUE value{};
    condition_type *prev_cond = nullptr;
    condition_type *or_cond = nullptr;  // tested next when this one is false
    condition_type *and_cond = nullptr; // tested next when this one is true
};
using CONDITION = condition_type;

// The tuple being scanned and its relation, set before each evaluation.
struct db_cond_state {
    const unsigned char *db_cond_tuple = nullptr;
    const relation_type *db_cond_rel = nullptr;
};
extern db_cond_state db_cond;

// A new condition on attribute `attr_num`; `value` points at the value of
// kind `code` (for a text, at the text, which is copied).
CONDITION *cond(unsigned attr_num, char op, char code, const void *value);
// Appends k2 at the end of k1's and_cond chain (db_and) or or_cond chain
// (db_or); returns k1. (`and` and `or` are words of the language.)
CONDITION *db_and(CONDITION *k1, CONDITION *k2);
CONDITION *db_or(CONDITION *k1, CONDITION *k2);
// 1 when the chain from `k` holds for the current tuple, else 0.
int db_evaluate(const CONDITION *k);
void db_free_cond(CONDITION *k);

} // namespace orv
