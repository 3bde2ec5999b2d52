// Settings of the environment shell that the engine reads and writes. They
// are defined here until the shell exists, which then owns them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "texel.h"

namespace orv {

extern std::int16_t tab_spacing; // tab width, 3 to 8; 8 at start
extern std::string curr_rbase;   // name of the current rule base

// Stepping and breakpoints: the engine stops for them only when env_flag
// is 1 (the interactive environment; 0 in run mode).
extern std::int16_t env_flag;
extern std::int16_t stepmode;    // 1 stop at every new line, 0 run to a line
extern std::int16_t actv_line;   // 0-based line being executed, -1 none
extern std::int16_t brkpt_line;  // the breakpoint line, -1 none
extern std::int16_t stop_line;   // the go-to-cursor line, -1 none
extern std::uint8_t inferencing_flag;
extern std::int16_t actv_mode;   // 1: the next pass reloads the rule base

// The inference trace "infer.log"; null while it is not open.
extern std::FILE *logfile;

// One saved full screen.
struct screen_type {
    pc::screen_image image{};
    std::int16_t x = 0, y = 0;
    std::int16_t cursor = 0; // 1 when the cursor was shown
};

// The environment, consultation and operating-system screens, the one on
// display and the one before the last switch.
extern screen_type *env, *usr, *ext, *current, *prev;
extern std::int16_t cursor_status; // 1 while the cursor is shown

// Command codes the engine's stop test deals in.
enum command_code : int {
    CMD_LOAD = 1001,
    CMD_RESET = 1003,
    CMD_GO = 1004,
    CMD_GOTO_CURSOR = 6003,
    CMD_STEP = 6006,
};

// Shows screen n: 1 environment, 2 consultation, 3 operating system, 0 the
// one shown before the last switch. The shown screen is saved first.
void switchto(int n);

// The next key as a command code (a hot key) or as its key code.
int get_and_convert_key();

// Carries out one command code and returns its result.
int process_key(int code);

// Asks which rule base to load; 1 when one was chosen, 0 when cancelled.
int get_rulebase_to_Load();

} // namespace orv
