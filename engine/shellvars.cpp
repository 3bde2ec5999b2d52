// The shell settings the engine uses, with their start values, and the two
// key functions of the engine's stop test in the form it needs; the shell
// takes them over with the rest of its hot keys and its Load dialog.
#include "shellvars.h"

#include "keycodes.h"
#include "scrnio.h"

namespace orv {

std::int16_t tab_spacing = 8;
std::string curr_rbase;

std::int16_t stepmode = 1;
std::int16_t actv_line = -1;
std::int16_t brkpt_line = -1;
std::int16_t stop_line = -1;
std::uint8_t inferencing_flag = 0;
std::int16_t actv_mode = 1;
std::FILE *logfile = nullptr;

// The hot keys of stepping; every other key travels as its code.
int get_and_convert_key() {
    int k = 0;
    getkey(k);
    switch (k) {
    case pc::key_ext + 0x3D: return CMD_LOAD;     // F3
    case pc::key_ext + 0x3E: return CMD_GOTO_CURSOR; // F4
    case pc::key_ext + 0x41:                      // F7
    case pc::key_ext + 0x42:                      // F8
        stepmode = 1;
        return CMD_STEP;
    case pc::key_ext + 0x43:                      // F9
        stepmode = 0;
        return CMD_GO;
    case pc::key_ext + 0x5F: return CMD_RESET;    // Ctrl-F2
    default: return k;
    }
}

// Without the shell's dialog the current rule base is taken again.
int get_rulebase_to_Load() { return 1; }

} // namespace orv
