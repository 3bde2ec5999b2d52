// Operations on whole relations: projection onto chosen attributes,
// selection of the matching tuples, expansion by further attributes,
// deletion, and saving a relation into a file of its own before deleting
// it. Projection and selection make new relations named "(noname)".
#pragma once

#include "db_cond.h"
#include "db_relation.h"

namespace orv {

// Capacity of a relation made by projection or selection.
enum db_compress : unsigned {
    DB_COMPRESS = 91, // the number of tuples taken over, at least 1
    DB_KEEP_CAPACITY = 92, // the input relation's capacity
};

// A new relation of the attributes numbered in `attrs` (one byte each, in
// the order wanted), holding every tuple of `rel` in slot order.
relation_type *db_project_relation(relation_type *rel, unsigned no_attr, const unsigned char *attrs, unsigned compress);
// A new relation of the tuples of `rel` that satisfy `k` (all when null),
// in slot order from slot 0.
relation_type *db_select_relation(relation_type *rel, const CONDITION *k, unsigned compress);
// The relation that replaces `rel`, with `no_added` attributes of the
// types in `types` after its own; it keeps the number, the name and the
// tuples (the added attributes zero). The old record and its file are
// removed; cursors declared on it can no longer be used.
relation_type *db_expand_relation(relation_type *rel, unsigned no_added, const char *types);
// Deletes the relation and its file; 1.
int db_delete_relation(relation_type *rel);
// Writes the closed relation file of `rel` followed by its capacity and
// tuple size (16 bits each) into the file named `file_name`, then deletes
// the relation; 1.
int db_save_and_delete_relation(relation_type *rel, const char *file_name);

} // namespace orv
