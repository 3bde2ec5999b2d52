// The engine's fatal end.
#include "orvexit.h"

namespace orv {

// Throws the request that main turns into the exit status.
void orv_exit(int status) { throw exit_request{status}; }

} // namespace orv
