// Tuples: inserting into the lowest free slot (growing by five slots when
// the relation is full), retrieving the next tuple after a slot that
// satisfies a condition, deleting and counting matching tuples. Tuples pass
// as value lists, one VALUE per attribute; a STRING attribute of length n
// is retrieved into a buffer of at least n + 1 bytes at its Char.
#pragma once

#include <cstdint>
#include <functional>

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
// The address that ARRAY number `n` stands for; null for 0 or a number
// that stands for none.
void *db_array_address(std::int32_t n);

// The number a REL_NAME attribute stores for `rel`: the relation must exist
// and be in the list, where unpacking finds it by that number; otherwise
// "Invalid relation specified".
std::uint16_t db_rel_name_number(const relation_type *rel);

// The slot scan: visits the used slots of `rel` from `first` up, reading
// each into the current tuple of the conditions; `visit` is called with the
// slot and the tuple's bytes for each that satisfies `k` (every one when k
// is null) and stops the scan by returning false.
void db_scan_slots(relation_type *rel, const CONDITION *k, unsigned first, db_file_use &file,
                   const std::function<bool(unsigned slot, unsigned char *tuple)> &visit);

// Delivers the tuple in `buf` into value list `values`. A STRING of length
// n fills n bytes at its Char, and with `terminate` a zero byte after them.
void db_decode_tuple(const relation_type &r, const unsigned char *buf, VALUE *values, bool terminate);

} // namespace orv
