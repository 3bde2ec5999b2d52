// Cursors: a relation, a condition and a position, stepping through the
// matching tuples one at a time and reading, changing or deleting the one
// it stands on. Values pass as in db_attr.h; the cursor owns its condition.
#pragma once

#include "db_cond.h"
#include "db_relation.h"

namespace orv {

// A new cursor before the first tuple of `rel`; it takes over `k`.
CURSOR *db_declare_cursor(relation_type *rel, CONDITION *k);
// Puts the cursor before the first tuple again; 0.
int db_rewind_cursor(CURSOR *cursor);
// Ends the cursor and releases its condition; 0.
int db_delete_cursor(CURSOR *cursor);
// Moves to the next matching tuple and unpacks it into `values` (a STRING
// of length n as its n stored bytes, without a terminator); its slot, or
// -1 when none is left, the cursor then standing before the first again.
int db_fetch_tuple(CURSOR *cursor, VALUE *values);
// Frees the slot the cursor stands on; the next fetch goes on after it. 1.
int db_delete_cursor_tuple(CURSOR *cursor);
// The cursor's slot, or -1 when that slot is free. A cursor that stands on
// no slot ends the program.
int db_get_cursor_attr(CURSOR *cursor, unsigned attr, void *value);
int db_set_cursor_attr(CURSOR *cursor, unsigned attr, const void *value);

} // namespace orv
