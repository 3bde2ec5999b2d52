// The one shell setting outside the engine's state.
#include "shellvars.h"

namespace orv {

std::int16_t env_flag = 1;

} // namespace orv
