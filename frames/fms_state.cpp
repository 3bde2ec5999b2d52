// The frame system's one state object, its reset, and the installed host.
#include "fms_state.h"

#include <cstdio>

#include "fms_host.h"

namespace orv {

const FMS_userfn FMS_userfn_Rec[] = {
    {"END_MARKER", nullptr},
};

fms_state_type fms_state;

namespace {
fms_host installed_host;
}

void fms_state_type::reset() {
    working.clear();
    fms_curr_base = nullptr;
    bases.clear();
    fms_active_base.clear();
    userfn_table = FMS_userfn_Rec;
    fms_wakeup = nullptr;
}

void fms_start(fms_policy policy) {
    fms_state.reset();
    fms_state.policy = policy;
}

FMS_FRAME *fms_first_frame() { return fms_state.working.first(); }
FMS_FRAME *fms_last_frame() { return fms_state.working.last(); }

void fms_install_host(const fms_host &host) { installed_host = host; }

const fms_host &fms_current_host() { return installed_host; }

// The host's handler ends the program; without one the message goes to
// standard output and the exit request to main.
void fms_fatal(const std::string &message) {
    if (installed_host.fatal)
        installed_host.fatal(message);
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
    throw fms_exit_request{1};
}

} // namespace orv
