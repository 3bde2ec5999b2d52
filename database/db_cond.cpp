// Conditions: building, chaining, evaluating against the current tuple and
// releasing.
#include "db_cond.h"

#include <bit>
#include <cstring>

#include "db_tuple.h"
#include "lerecord.h"

namespace orv {

db_cond_state db_cond;

namespace {

bool is_numeric_type(int code) {
    return code == DB_INTEGER || code == DB_LONG || code == DB_FLOAT || code == DB_DOUBLE;
}

bool is_text_code(int code) { return code >= 0 && code <= DB_STRING_MAX; }

// The numeric attribute `attr` of the current tuple as a double.
double tuple_number(unsigned attr) {
    const relation_type &r = *db_cond.db_cond_rel;
    const unsigned char *p = db_cond.db_cond_tuple + r.attr_val_start[attr];
    switch (r.attr_type[attr]) {
    case DB_INTEGER: return le::load_i16(p);
    case DB_LONG: return le::load_i32(p);
    case DB_FLOAT: return std::bit_cast<float>(le::load_i32(p));
    default: return le::load_f64(p);
    }
}

// The condition's value as a double: that of another attribute for 'm',
// else the member of its own kind. A value that is no number is refused.
double condition_number(const CONDITION &k) {
    switch (k.code) {
    case DB_ATTR_OTHER: {
        auto other = static_cast<std::uint16_t>(k.value.Int);
        if (other >= db_cond.db_cond_rel->no_attr)
            db_error("Invalid Attribute");
        if (!is_numeric_type(db_cond.db_cond_rel->attr_type[other]))
            db_error("Invalid attribute type");
        return tuple_number(other);
    }
    case DB_INTEGER: return k.value.Int;
    case DB_LONG: return k.value.Long;
    case DB_FLOAT: return k.value.Float;
    case DB_DOUBLE: return k.value.Double;
    default: db_error("Invalid attribute type");
    }
}

// The comparison `op` of a and b; a code that is none of the six ends
// with `message`.
bool compare_numbers(double a, double b, int op, const char *message) {
    switch (op) {
    case DB_LESS: return a < b;
    case DB_MORE: return a > b;
    case DB_EQUAL: return a == b;
    case DB_LESS_OR_EQUAL: return a <= b;
    case DB_MORE_OR_EQUAL: return a >= b;
    case DB_NOT_EQUAL: return a != b;
    default: db_error(message);
    }
}

// EQUAL or NOT_EQUAL on `same`; any other code is refused with `message`.
bool equality(bool same, int op, const char *message) {
    if (op == DB_EQUAL)
        return same;
    if (op == DB_NOT_EQUAL)
        return !same;
    db_error(message);
}

// One condition against the current tuple, without its links.
bool test_one(const CONDITION &k) {
    const relation_type &r = *db_cond.db_cond_rel;
    if (k.attr_num >= r.no_attr)
        db_error("Invalid Attribute");
    const int type = r.attr_type[k.attr_num];
    const unsigned char *p = db_cond.db_cond_tuple + r.attr_val_start[k.attr_num];
    switch (type) {
    case DB_INTEGER: return compare_numbers(tuple_number(k.attr_num), condition_number(k), k.op,
                                            "Invalid operator for INTEGER");
    case DB_LONG: return compare_numbers(tuple_number(k.attr_num), condition_number(k), k.op,
                                         "Invalid operator for LONG");
    case DB_FLOAT: return compare_numbers(tuple_number(k.attr_num), condition_number(k), k.op,
                                          "Invalid operator for FLOAT");
    case DB_DOUBLE: return compare_numbers(tuple_number(k.attr_num), condition_number(k), k.op,
                                           "Invalid operator for DOUBLE");
    case DB_REL_NAME: {
        if (k.op != DB_EQUAL && k.op != DB_NOT_EQUAL)
            db_error("Invalid operator for REL_NAME");
        if (k.code != DB_REL_NAME)
            db_error("Invalid attribute type");
        db_check_valid_relation(k.value.Relation);
        return equality(le::load_i16(p) == static_cast<std::int16_t>(k.value.Relation->number), k.op,
                        "Invalid operator for REL_NAME");
    }
    case DB_ARRAY: {
        if (k.op != DB_EQUAL && k.op != DB_NOT_EQUAL)
            db_error("Invalid operator for ARRAY");
        if (k.code != DB_ARRAY)
            db_error("Invalid attribute type");
        return equality(le::load_i32(p) == db_array_number(k.value.Array, false), k.op,
                        "Invalid operator for ARRAY");
    }
    default:
        if (type < 1 || type > DB_STRING_MAX)
            db_error("Invalid attribute type");
        if (k.op != DB_EQUAL && k.op != DB_NOT_EQUAL)
            db_error("Invalid operator for STRING");
        if (!is_text_code(k.code))
            db_error("Invalid attribute type");
        return equality(std::strncmp(reinterpret_cast<const char *>(p), k.value.Char,
                                     static_cast<std::size_t>(type)) == 0,
                        k.op, "Invalid operator for STRING");
    }
}

} // namespace

CONDITION *cond(unsigned attr_num, char op, char code, const void *value) {
    db_state.db_function = DB_COND;
    auto *k = new CONDITION;
    k->attr_num = static_cast<std::uint16_t>(attr_num);
    k->op = static_cast<std::uint8_t>(op);
    k->code = static_cast<std::uint8_t>(code);
    switch (k->code) {
    case DB_ATTR_OTHER:
    case DB_INTEGER: std::memcpy(&k->value.Int, value, sizeof k->value.Int); break;
    case DB_LONG: std::memcpy(&k->value.Long, value, sizeof k->value.Long); break;
    case DB_FLOAT: std::memcpy(&k->value.Float, value, sizeof k->value.Float); break;
    case DB_DOUBLE: std::memcpy(&k->value.Double, value, sizeof k->value.Double); break;
    case DB_REL_NAME: k->value.Relation = const_cast<relation_type *>(static_cast<const relation_type *>(value)); break;
    case DB_ARRAY: k->value.Array = const_cast<void *>(value); break;
    default:
        if (!is_text_code(k->code)) {
            delete k;
            db_error("Invalid Attribute");
        }
        const char *text = static_cast<const char *>(value);
        std::size_t n = std::strlen(text);
        k->value.Char = new char[n + 1];
        std::memcpy(k->value.Char, text, n + 1);
    }
    return k;
}

CONDITION *db_and(CONDITION *k1, CONDITION *k2) {
    db_state.db_function = DB_AND;
    CONDITION *last = k1;
    while (last->and_cond != nullptr)
        last = last->and_cond;
    last->and_cond = k2;
    return k1;
}

CONDITION *db_or(CONDITION *k1, CONDITION *k2) {
    db_state.db_function = DB_OR;
    CONDITION *last = k1;
    while (last->or_cond != nullptr)
        last = last->or_cond;
    last->or_cond = k2;
    return k1;
}

// A true node goes on along and_cond, a false one along or_cond; the end
// of either branch gives the node's own outcome.
int db_evaluate(const CONDITION *k) {
    while (k != nullptr) {
        bool holds = test_one(*k);
        const CONDITION *next = holds ? k->and_cond : k->or_cond;
        if (next == nullptr)
            return holds ? 1 : 0;
        k = next;
    }
    return 0;
}

void db_free_cond(CONDITION *k) {
    db_state.db_function = DB_FREE_COND;
    if (k == nullptr)
        return;
    db_free_cond(k->or_cond);
    db_free_cond(k->and_cond);
    if (k->code <= DB_STRING_MAX)
        delete[] k->value.Char;
    delete k;
}

} // namespace orv
