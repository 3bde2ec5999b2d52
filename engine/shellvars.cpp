// The shell settings the engine uses, with their start values, and the
// few shell operations that the engine calls. The shell replaces the
// operations' bodies with its own: the screen switch is complete, the
// command functions know only what the engine's stop test needs.
#include "shellvars.h"

#include "keycodes.h"
#include "scrnio.h"
#include "video.h"

namespace orv {

std::int16_t tab_spacing = 8;
std::string curr_rbase;

std::int16_t env_flag = 1;
std::int16_t stepmode = 1;
std::int16_t actv_line = -1;
std::int16_t brkpt_line = -1;
std::int16_t stop_line = -1;
std::uint8_t inferencing_flag = 0;
std::int16_t actv_mode = 1;
std::FILE *logfile = nullptr;

namespace {
screen_type env_screen, usr_screen, ext_screen;
}

screen_type *env = &env_screen, *usr = &usr_screen, *ext = &ext_screen;
screen_type *current = &usr_screen, *prev = &usr_screen;
std::int16_t cursor_status = 0;

namespace {

// Copies what is on display into `s`.
void save_into(screen_type &s) {
    s.image = pc::save_screen();
    s.x = pc::cursor_x();
    s.y = pc::cursor_y();
    s.cursor = cursor_status;
}

// Puts `s` on display, its cursor shown or hidden as it was.
void show(const screen_type &s) {
    pc::restore_screen(s.image);
    cursor_status = s.cursor;
    if (s.cursor == 1)
        pc::set_cursor_shape(1, 13);
    else
        pc::set_cursor_shape(0x20, 0);
    pc::set_cursor_pos(s.x, s.y);
}

} // namespace

void switchto(int n) {
    screen_type *target = current;
    if (n == 0) {
        target = prev;
    } else if (n == 1) {
        target = env;
    } else if (n == 2) {
        target = usr;
    } else if (n == 3) {
        target = ext;
    }
    prev = current;
    save_into(*prev);
    current = target;
    show(*current);
}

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

// Go, reset and load come back as themselves; the viewer's commands (show
// the stop position, set the cursor line) have nothing to show yet.
int process_key(int code) {
    switch (code) {
    case CMD_GO:
    case CMD_RESET:
    case CMD_LOAD: return code;
    default: return 0;
    }
}

// Without the shell's dialog the current rule base is taken again.
int get_rulebase_to_Load() { return 1; }

} // namespace orv
