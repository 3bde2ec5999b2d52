// Settings of the environment shell that the engine reads and writes: the
// state of the stop test between the engine and the environment. They are
// part of the engine's state (engine_state.h), except env_flag, which the
// toolkit's line editor reads as well.
#pragma once

#include <cstdint>

#include "engine_state.h"

namespace orv {

// 1 in the interactive environment, 0 in run mode; the engine stops for
// stepping and breakpoints only when it is 1.
extern std::int16_t env_flag;

// Command codes the engine's stop test deals in.
enum command_code : int {
    CMD_LOAD = 1001,
    CMD_RESET = 1003,
    CMD_GO = 1004,
    CMD_GOTO_CURSOR = 6003,
    CMD_STEP = 6006,
};

} // namespace orv
