// What the engine core asks of the database: carrying out the DBMS
// statement (instruction 106). The database installs the real one at
// start-up; until then the statement ends the consultation.
#pragma once

#include <cstdint>

namespace orv {

struct dbms_host {
    // Retrieves into the statement's variables; `rel_name` is the string
    // offset of the relation's name, the arguments are on the operand stack.
    // -1 when no tuple qualifies.
    int (*exec_op_dbms)(std::int32_t rel_name);
};

// Installs `host`; its callback must be set.
void ri_install_dbms(const dbms_host &host);

// The installed database.
const dbms_host &ri_dbms();

} // namespace orv
