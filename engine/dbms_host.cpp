// The installed database, and the one in place before any is installed.
#include "dbms_host.h"


#include "check.h"
#include "interp.h"

namespace orv {

namespace {

// Before a database is installed the statement ends the consultation.
const dbms_host no_database = {
    [](std::int32_t) -> int {
        report_internal_error("DBMS statement: the database is not part of this program yet");
    },
};

dbms_host installed = no_database;

} // namespace

void ri_install_dbms(const dbms_host &host) {
    ORV_CHECK(host.exec_op_dbms);
    installed = host;
}

const dbms_host &ri_dbms() { return installed; }

} // namespace orv
