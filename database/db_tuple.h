// Tuples: inserting into the lowest free slot (growing by five slots when
// the relation is full), retrieving the next tuple after a slot that
// satisfies a condition, deleting and counting matching tuples. Tuples pass
// as value lists, one VALUE per attribute; a STRING attribute of length n
// is retrieved into a buffer of at least n + 1 bytes at its Char.
#pragma once

#include <cstdint>

#include "db_cond.h"
#include "db_relation.h"

namespace orv {

// Slots added when a relation is full.
constexpr unsigned DB_GROWTH = 5;

int db_insert_tuple(relation_type *rel, const VALUE *values);
int db_retrieve_tuple(relation_type *rel, const CONDITION *k, VALUE *values, int prev_slot);
int db_delete_tuple(relation_type *rel, const CONDITION *k, int all_or_first);
int db_count_tuple(relation_type *rel, const CONDITION *k);

// The 4-byte number that stands for an ARRAY address in a tuple: 0 for
// null, else its place in the run's address table from 1. With `add` a new
// address is entered; without it an unknown one gives -1.
std::int32_t db_array_number(void *address, bool add);

} // namespace orv
