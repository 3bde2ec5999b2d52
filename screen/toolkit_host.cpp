// The host the toolkit calls into; empty until the program installs one.
#include "toolkit_host.h"

namespace orv {

namespace {
toolkit_host host;
}

void set_toolkit_host(const toolkit_host &h) { host = h; }

const toolkit_host &installed_toolkit_host() { return host; }

} // namespace orv
