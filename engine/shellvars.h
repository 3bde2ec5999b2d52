// Settings of the environment shell that the engine reads and writes, and
// the shell's key functions of the engine's stop test. They are defined
// here until the shell has them; its screens, switchto and process_key
// are in screens.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "command_codes.h"
#include "screens.h"

namespace orv {

extern std::int16_t tab_spacing; // tab width, 3 to 8; 8 at start
extern std::string curr_rbase;   // name of the current rule base

// Stepping and breakpoints: the engine stops for them only when env_flag
// (screens.h) is 1, in the interactive environment.
extern std::int16_t stepmode;    // 1 stop at every new line, 0 run to a line
extern std::int16_t actv_line;   // 0-based line being executed, -1 none
extern std::int16_t brkpt_line;  // the breakpoint line, -1 none
extern std::int16_t stop_line;   // the go-to-cursor line, -1 none
extern std::uint8_t inferencing_flag;
extern std::int16_t actv_mode;   // 1: the next pass reloads the rule base

// The inference trace "infer.log"; null while it is not open.
extern std::FILE *logfile;

// The next key as a command code (a hot key) or as its key code.
int get_and_convert_key();

// Asks which rule base to load; 1 when one was chosen, 0 when cancelled.
int get_rulebase_to_Load();

} // namespace orv
