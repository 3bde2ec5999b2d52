// Cursors: declaring, rewinding, deleting, fetching, and the operations on
// the tuple a cursor stands on.
#include "db_cursor.h"

#include <cstring>
#include <vector>

#include "check.h"
#include "db_attr.h"
#include "db_tuple.h"

namespace orv {

namespace {

// The slot the cursor stands on; a cursor before the first tuple, or
// beyond its relation, stands on none and the program ends.
unsigned cursor_slot(const CURSOR &c) {
    ORV_CHECK(c.rel != nullptr && c.rel->tuple_index.size() == c.rel->max_tuples);
    if (c.pos < 0 || static_cast<unsigned>(c.pos) >= c.rel->max_tuples)
        db_error("Accessing non-existant tuple");
    return static_cast<unsigned>(c.pos);
}

} // namespace

CURSOR *db_declare_cursor(relation_type *rel, CONDITION *k) {
    db_state.db_function = DB_DECLARE_CURSOR;
    db_check_valid_relation(rel); // a live relation, so never null
    auto *c = new CURSOR;
    c->rel = rel;
    c->condition = k;
    db_state.live_cursors.insert(c);
    return c;
}

int db_rewind_cursor(CURSOR *cursor) {
    db_state.db_function = DB_REWIND_CURSOR;
    db_check_valid_cursor(cursor);
    cursor->pos = -1;
    return 0;
}

int db_delete_cursor(CURSOR *cursor) {
    db_state.db_function = DB_DELETE_CURSOR;
    db_check_valid_cursor(cursor);
    db_state.live_cursors.erase(cursor);
    db_free_cond(cursor->condition);
    std::memcpy(cursor->ident, "SSS", 4);
    delete cursor;
    return 0;
}

int db_fetch_tuple(CURSOR *cursor, VALUE *values) {
    db_state.db_function = DB_FETCH_TUPLE;
    db_check_valid_cursor(cursor);
    relation_type *rel = cursor->rel;
    ORV_CHECK(rel != nullptr); // a cursor is declared on a relation and keeps it
    db_file_use file(rel);
    if (cursor->pos < -1)
        db_error("Starting tuple not in range");
    int found = -1;
    db_scan_slots(rel, cursor->condition, static_cast<unsigned>(cursor->pos) + 1, file,
                  [&](unsigned slot, unsigned char *t) {
                      db_decode_tuple(*rel, t, values, false);
                      found = static_cast<int>(slot);
                      return false;
                  });
    // The cursor stands before the first tuple or on a slot of its relation.
    ORV_CHECK(found == -1 || static_cast<unsigned>(found) < rel->max_tuples);
    cursor->pos = found;
    return found;
}

int db_delete_cursor_tuple(CURSOR *cursor) {
    db_state.db_function = DB_DELETE_CURSOR_TUPLE;
    db_check_valid_cursor(cursor);
    relation_type *rel = cursor->rel;
    db_check_valid_relation(rel);
    if (rel->status == 0)
        db_open_relation(rel);
    rel->tuple_index[cursor_slot(*cursor)] = DB_FREE;
    return 1;
}

int db_get_cursor_attr(CURSOR *cursor, unsigned attr, void *value) {
    db_state.db_function = DB_GET_CURSOR_ATTR;
    db_check_valid_cursor(cursor);
    relation_type *rel = cursor->rel;
    db_file_use file(rel);
    if (attr >= rel->no_attr)
        db_error("given attribute does not exist");
    unsigned slot = cursor_slot(*cursor);
    if (rel->tuple_index[slot] == DB_FREE)
        return -1;
    std::vector<unsigned char> t(rel->tuple_size);
    file.read_slot(slot, t.data());
    db_read_attr(*rel, t.data(), attr, value);
    return cursor->pos;
}

int db_set_cursor_attr(CURSOR *cursor, unsigned attr, const void *value) {
    db_state.db_function = DB_SET_CURSOR_ATTR;
    db_check_valid_cursor(cursor);
    relation_type *rel = cursor->rel;
    db_file_use file(rel);
    if (attr >= rel->no_attr)
        db_error("attribute number does not exist");
    unsigned slot = cursor_slot(*cursor);
    if (rel->tuple_index[slot] == DB_FREE)
        return -1;
    std::vector<unsigned char> t(rel->tuple_size);
    file.read_slot(slot, t.data());
    db_write_attr(*rel, t.data(), attr, value);
    file.write_slot(slot, t.data());
    return cursor->pos;
}

} // namespace orv
