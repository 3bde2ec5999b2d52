// Database files: every relation of the list saved into one file, and
// loaded back into fresh relation files. Layout, little-endian: the index's
// position P (32 bits), the closed relation files oldest first, and at P
// the index as text, a line "count main-number" and one line "name offset
// size" per relation (the name is the relation file's name at saving time
// and only informative).
#pragma once

#include "db_relation.h"

namespace orv {

// Closes every relation and writes them into the file named `file_name`;
// `main` is the relation that loading returns. 0.
int db_save_database(relation_type *main, const char *file_name);
// Replaces the relation list by the relations of the database file named
// `file_name`, each in a new relation file, and returns the main relation.
// They keep their numbers; relations made afterwards are numbered above
// them. The relations that existed before leave the list but stay usable.
// A file that is inconsistent in any way is refused as a whole before
// anything changes ("Invalid database file").
relation_type *db_load_database(const char *file_name);

} // namespace orv
