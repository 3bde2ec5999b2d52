// The steel section tables of the roof-truss application: the relations
// "angle", "channel" and "isection", filled from "angle.dat",
// "channel.dat" and "isection.dat" in the working folder. Attribute 0 of
// each is the designation (a STRING of 20), the others DOUBLE.
#pragma once

#include "db_relation.h"

namespace orv {

struct section_table {
    const char *relation;
    const char *file;
    unsigned attributes; // the designation and the reals
    unsigned records;
};

inline constexpr section_table section_tables[] = {
    {"angle", "angle.dat", 11, 26},
    {"channel", "channel.dat", 14, 11},
    {"isection", "isection.dat", 13, 14},
};

// Creates and fills the three relations, printing on the screen shown:
// "Loading User Data Bases" and a "*" per file. A file that cannot be
// opened or holds fewer records than its table ends the program with
// status 1. loadDatabases does the same on the operating-system screen.
// (A user function, which runs on that screen already, calls this one: a
// second switch would lose the way back to the screen before the call.)
void db_load_section_tables();

// Points value 0 of the three value lists at their designation buffers.
void db_initialise_tessar();

// The value list of relation `k` of section_tables (value 0 the
// designation buffer, at least 21 bytes).
VALUE *section_values(int k);

} // namespace orv
