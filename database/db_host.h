// What the relation store asks of the program around it: the way a fatal
// error ends the program. orvante installs one at start-up (with the DBMS
// statement); with none installed the message goes to standard output and
// db_exit_request is thrown with the status.
#pragma once

#include <string>

namespace orv {

struct db_host {
    // Prints `text` and ends the program with exit status 1; must not
    // return.
    void (*fatal)(const std::string &text) = nullptr;
};

// How a fatal error ends the program when no handler is installed.
struct db_exit_request {
    int status;
};

// Installs `host`; db_host{} removes it.
void db_install_host(const db_host &host);

} // namespace orv
