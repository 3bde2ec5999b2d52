// Settings of the environment shell that the engine reads and writes: the
// state of the stop test between the engine and the environment. They are
// part of the engine's state (engine_state.h), except env_flag, which the
// shell sets before the engine's state is made.
#pragma once

#include <cstdint>

#include "command_codes.h"
#include "engine_state.h"

namespace orv {

// 1 in the interactive environment, 0 in run mode; the engine stops for
// stepping and breakpoints only when it is 1.
extern std::int16_t env_flag;

} // namespace orv
