// In-process runs of moldar's parts for the tests: the message stream, the
// listing and the code file are temporary files read back afterwards.
#pragma once

#include <cstdio>
#include <string>

#include "mld_core.h"
#include "runprog.h"

namespace synthtest {

// Gives the synthesiser fresh state and temporary message, listing and code
// files; resets everything again when it ends.
class mld_session {
public:
    mld_session();
    ~mld_session();
    mld_session(const mld_session &) = delete;
    mld_session &operator=(const mld_session &) = delete;

    std::string messages() const;
    // The listing as written so far, also after a check closed it.
    std::string listing() const;
    std::string code() const;
    // The listing was closed by a failing check.
    bool listing_closed() const { return mld::io.asmf == nullptr; }

    // A file of the session's scratch folder, and writing one.
    std::string path(const std::string &name) const;
    void write(const std::string &name, const std::string &content) const { dir_.write(name, content); }

private:
    testsupport::scratch_dir dir_;
    std::FILE *out_;
};

std::string file_text(std::FILE *f);

// Parses a decomposition and, when given, a precondition file in the
// session: the exit status the parse ended with, or -1 when it returned.
int parse_source(mld_session &s, const std::string &dec, const std::string &pre = "");
// Holds the code written so far in memory, as the driver does before
// synthesis.
void load_code(const mld_session &s);

// Runs `step`; the exit status it ended with, or -1 when it returned.
template <class F> int status_of(F step) {
    try {
        step();
    } catch (const mld::exit_request &e) {
        return e.status;
    }
    return -1;
}

} // namespace synthtest
