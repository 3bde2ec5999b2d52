// The rule language's DBMS statement (instruction 106): the description of
// the relations read from "orvinf.db" at the first statement of a run, and
// the retrieval of one tuple into the statement's variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Description of one attribute: its name and its type (3 integer, 4
// double, 5 string, as on the operand stack).
struct dbattr_type {
    std::string name;
    char type = 0;
};

// Description of one relation; attribute i describes the relation's
// attribute i.
struct dbrel_type {
    std::string name;
    int nattr = 0;
    std::vector<dbattr_type> attr;
};

// Names of the description file are shorter than this.
constexpr std::size_t DB_NAME_LIMIT = 100;

// Creates the steel section relations and fills them from their files
// (db_sections.h).
void loadDatabases();

struct dbms_state_type {
    int entry_flag = 0;
    int nrel = 0;
    std::vector<dbrel_type> first_rel;
    // Creates the relations a run starts with; called at the first
    // statement when no relation exists yet.
    void (*load_databases)() = loadDatabases;

    // Forgets the description: the next statement reads the file again.
    // (The start-up hook stays.)
    void reset();
};

extern dbms_state_type dbms_state;

// Parses the text of a description file into `rels`; false when the text
// cannot be scanned, a count is out of range or a name has 100 characters
// or more.
bool db_parse_description(std::string_view text, std::vector<dbrel_type> &rels);

// Instruction 106; -1 when no tuple satisfies the conditions, else 1.
int exec_op_dbms(std::int32_t rel_name);

// Installs exec_op_dbms as the engine's database, and as the relation
// store's fatal handler one that closes the files, prints the message on
// the screen and ends the program with status 1.
void db_install_dbms_host();

} // namespace orv
