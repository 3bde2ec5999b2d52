// Single attributes: reading or overwriting one attribute of the next
// tuple that satisfies a condition or of a given slot, adding to or
// multiplying one numeric attribute of every matching tuple, and the
// maximum, minimum, sum or average of one over the matching tuples.
//
// A value passes through a pointer to one value of the attribute's type,
// as the VALUE members hold it: std::int16_t for INTEGER, std::int32_t for
// LONG, float, double, relation_type * for REL_NAME, void * for ARRAY; a
// STRING of length n through a text buffer (n bytes when reading, padded
// with zeros and not terminated after n characters).
#pragma once

#include "db_cond.h"
#include "db_relation.h"

namespace orv {

// Aggregate opcodes of db_get_attr_operation.
enum db_aggregate : int {
    DB_AGG_MAX = 1,
    DB_AGG_MIN = 2,
    DB_AGG_SUM = 3,
    DB_AGG_AVERAGE = 4,
};

// The slot read or changed, or -1 when no tuple after `prev_slot` matches.
int db_get_attr(relation_type *rel, const CONDITION *k, unsigned attr, void *value, int prev_slot);
int db_set_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *value, int prev_slot);
// The slot, or -1 when it is free; a slot outside the relation ends the
// program.
int db_set_attr_in_tuple(relation_type *rel, int slot, unsigned attr, const void *value);
// Both return the relation's capacity.
int db_increment_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *amount);
int db_multiply_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *factor);
// Folds the matching tuples' attribute into the accumulator, which keeps
// the value it came with as its start. For the maximum and minimum the slot
// of the tuple that gave the result (-1 when none changed it); 1 for the
// sum and the average. The average of no tuple leaves the accumulator.
int db_get_attr_operation(relation_type *rel, const CONDITION *k, unsigned attr, void *accumulator, int opcode);

// Attribute `attr` of the tuple in `tuple` into `value`, and back.
void db_read_attr(const relation_type &r, const unsigned char *tuple, unsigned attr, void *value);
void db_write_attr(const relation_type &r, unsigned char *tuple, unsigned attr, const void *value);

} // namespace orv
