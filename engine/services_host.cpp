// The installed services; none before the program installs them.
#include "services_host.h"

namespace orv {

namespace {

services_host installed;

} // namespace

void ri_install_services(const services_host &host) { installed = host; }

const services_host &ri_services() { return installed; }

} // namespace orv
