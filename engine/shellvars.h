// Settings of the environment shell that the engine reads and writes: the
// state of the stop test between the engine and the environment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orv {

extern std::int16_t tab_spacing; // tab width, 3 to 8; 8 at start
extern std::string curr_rbase;   // name of the current rule base

// 1 in the interactive environment, 0 in run mode.
extern std::int16_t env_flag;

// Stepping and breakpoints: the engine stops for them only when env_flag
// is 1.
extern std::int16_t stepmode;    // 1 stop at every new line, 0 run to a line
extern std::int16_t actv_line;   // 0-based line being executed, -1 none
extern std::int16_t brkpt_line;  // the breakpoint line, -1 none
extern std::int16_t stop_line;   // the go-to-cursor line, -1 none
extern std::uint8_t inferencing_flag;
extern std::int16_t actv_mode;   // 1: the next pass reloads the rule base

// The inference trace "infer.log"; null while it is not open.
extern std::FILE *logfile;

// Command codes the engine's stop test deals in.
enum command_code : int {
    CMD_LOAD = 1001,
    CMD_RESET = 1003,
    CMD_GO = 1004,
    CMD_GOTO_CURSOR = 6003,
    CMD_STEP = 6006,
};

} // namespace orv
