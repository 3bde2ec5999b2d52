// The shell's screens and hot keys: switching between the environment, the
// consultation and the operating-system screen, the cursor, the key table
// that turns keys into command codes, the command handler with the menu bar
// and the operating-system shell, and the Load dialog.
#include "screens.h"
#include "shell_state.h"
#include "screen_state.h"

#include <cstring>
#include <string>

#include "command.h"
#include "command_codes.h"
#include "console.h"
#include "dialogue.h"
#include "displays.h"
#include "environment.h"
#include "explain.h"
#include "frame_editor.h"
#include "interp.h"
#include "keycodes.h"
#include "menus.h"
#include "orvexit.h"
#include "runfile_load.h"
#include "scrnio.h"
#include "settings_dialogs.h"
#include "shellvars.h"
#include "toolkit_host.h"
#include "tty.h"
#include "var_dialogs.h"
#include "video.h"
#include "viewer.h"
#include "watches.h"
#include "window_io.h"

namespace orv {

shell_state sh_state;

// Forgets the screens, windows and menu lists and empties the viewer and
// the watch slots.
void shell_state::reset() {
    for (strlist *l : {&sl, &sl1, &sl2, &sl3, &sl4, &sl5})
        if (*l != nullptr)
            freestrlst(*l);
    *this = shell_state{};
}

namespace {

// Keeps what the terminal shows in a screen record.
void save_into(screen_type *s) {
    s->image = pc::save_screen();
    s->x = static_cast<std::int16_t>(pc::cursor_x());
    s->y = static_cast<std::int16_t>(pc::cursor_y());
    s->cursor = sh_state.cursor_status;
}

// Puts a screen record back on the terminal, cursor included.
void show(const screen_type *s) {
    pc::restore_screen(s->image);
    cursor(s->cursor);
    pc::set_cursor_pos(s->x, s->y);
}

struct hot_key {
    int key;
    int code;
    int stepmode; // -1: unchanged
};

// The hot keys and the command codes they stand for.
constexpr hot_key hot_keys[] = {
    {6, CMD_FRAME_EDITOR, -1},                      // Ctrl-F
    {pc::key_ext + 45, CMD_QUIT, -1},               // Alt-X
    {pc::key_ext + 103, CMD_QUIT, -1},              // Ctrl-F10
    {pc::key_ext + 60, CMD_BREAKPOINT, -1},         // F2
    {pc::key_ext + 61, CMD_LOAD, -1},               // F3
    {pc::key_ext + 62, CMD_GOTO_CURSOR, -1},        // F4
    {pc::key_ext + 64, CMD_SHOW_CONSULTATION, -1},  // F6
    {pc::key_ext + 108, CMD_SHOW_CONSULTATION, -1}, // Alt-F5
    {pc::key_ext + 65, CMD_STEP, 1},                // F7
    {pc::key_ext + 66, CMD_STEP, 1},                // F8
    {pc::key_ext + 67, CMD_GO, 0},                  // F9
    {pc::key_ext + 68, CMD_MENU_BAR, -1},           // F10
    {pc::key_ext + 94, CMD_EXPAND, -1},             // Ctrl-F1
    {pc::key_ext + 95, CMD_RESET, -1},              // Ctrl-F2
    {pc::key_ext + 96, CMD_GOALSTACK, -1},          // Ctrl-F3
    {pc::key_ext + 97, CMD_SHOW, -1},               // Ctrl-F4
    {pc::key_ext + 100, CMD_ADD_WATCH, -1},         // Ctrl-F7
    {pc::key_ext + 101, CMD_DEL_WATCH, -1},         // Ctrl-F8
};

// Ends the program from Quit: files closed, screen cleared, cursor shown.
[[noreturn]] void quit() {
    close_all_files();
    pc::clear_screen();
    pc::set_cursor_pos(0, 0);
    cursor(1);
    orv_exit(1);
}

// The operating-system shell on its own screen, until the user leaves it:
// $SHELL (else /bin/sh) with the terminal in its normal mode; the screen
// is painted afresh on return. Headless there is no terminal to hand over,
// so nothing runs and the screen log says so.
void os_shell() {
    switchto(3);
    pc::clear_screen();
    pc::set_cursor_pos(0, 0);
    cursor(1);
    pc::tty_write("Type EXIT to return to ORVANTE...\n");
    if (pc::pc_is_terminal())
        pc::run_command("exec \"${SHELL:-/bin/sh}\"");
    else
        pc::note("operating-system shell not run without a terminal");
    cursor(0);
    switchto(0);
}

// The consultation screen until a key, from the environment screen.
void peek_consultation() {
    if (sh_state.current != sh_state.env)
        return;
    switchto(2);
    int k = 0;
    getkey(k);
    pc::discard_keys();
    switchto(1);
}

// The Output and Input windows belong to the consultation screen, the
// source and watch windows to the environment screen.
screen_number screen_of(wptr w) {
    if (w == sh_state.woutput || w == sh_state.winput)
        return consultation_screen;
    if (w == sh_state.kbwindow || w == sh_state.watchwindow)
        return environment_screen;
    return no_screen;
}

bool is_shown(screen_number n) {
    switch (n) {
    case environment_screen: return sh_state.current == sh_state.env;
    case consultation_screen: return sh_state.current == sh_state.usr;
    case system_screen: return sh_state.current == sh_state.ext;
    default: return false;
    }
}

wptr shell_input_window() { return sh_state.winput; }
wptr shell_output_window() { return sh_state.woutput; }

// The line editor copies from the source line only in the environment.
bool copy_line_on() { return env_flag == 1; }

} // namespace

void install_toolkit_host() {
    set_toolkit_host({
        .screen_of = screen_of,
        .is_shown = is_shown,
        .switchto = switchto,
        .input_window = shell_input_window,
        .output_window = shell_output_window,
        .copy_line_on = copy_line_on,
        .process_key = process_key,
    });
}

// Shows screen n (1 environment, 2 consultation, 3 operating system, 0 the
// one shown before the last switch), saving the one it leaves.
void switchto(int n) {
    if (sh_state.current == nullptr)
        return; // the screens do not exist yet
    if (n != 0) {
        sh_state.prev = sh_state.current;
        save_into(sh_state.prev);
    } else {
        screen_type *back = sh_state.prev != nullptr ? sh_state.prev : sh_state.current;
        sh_state.prev = sh_state.current;
        save_into(sh_state.prev);
        sh_state.current = back;
    }
    if (n == 1 && sh_state.env != nullptr)
        sh_state.current = sh_state.env;
    else if (n == 2 && sh_state.usr != nullptr)
        sh_state.current = sh_state.usr;
    else if (n == 3 && sh_state.ext != nullptr)
        sh_state.current = sh_state.ext;
    show(sh_state.current);
}

// 0 hides the cursor, 1 shows it; other values do nothing.
void cursor(int n) {
    if (n == 0) {
        setcursor(0, 0);
        sh_state.cursor_status = 0;
    } else if (n == 1) {
        setcursor(1, 13);
        sh_state.cursor_status = 1;
    }
}

// The next key as a command code when it is a hot key, else its key code
// (pending input is then discarded).
int get_and_convert_key() {
    int k = 0;
    getkey(k);
    for (const hot_key &h : hot_keys) {
        if (h.key != k)
            continue;
        if (h.stepmode >= 0)
            ri_state.stepmode = static_cast<std::int16_t>(h.stepmode);
        return h.code;
    }
    pc::discard_keys();
    return k;
}

namespace {

// The menu bar over the screen shown; its choices that do not close the
// menus are carried out inside it. Its lists are built the first time it
// opens: a run that never opens it never needs them.
int menu_bar() {
    if (sh_state.sl == nullptr)
        build_menus();
    int r = pulldwn(-1, 0, 5, 80, sh_state.sl, slsc, &scr_state.invcolors, "",
                    {{sh_state.sl1, slsc1},
                     {sh_state.sl2, slsc2},
                     {sh_state.sl3, slsc3},
                     {sh_state.sl4, slsc4},
                     {sh_state.sl5, slsc5}});
    if (r == CMD_LOAD || r == CMD_RESET)
        return r;
    process_key(r);
    return r;
}

} // namespace

// Carries out one command code; the callers look at the result only for
// Load (1001), Reset (1003) and Go (1004). The screen cursor goes to the
// viewer's cursor (on the first text cell until the viewer moves it) and
// is hidden; the viewer's keys show it again.
int process_key(int code) {
    place_viewer_cursor();
    cursor(0);
    if (is_viewer_key(code)) {
        viewer_key(code);
        return code;
    }
    switch (code) {
    case CMD_CLEAR:
    case CMD_HIDE:
    case CMD_VOLUNTEER:
    case CMD_OVERRIDE:
    case CMD_DEFINE:
    case CMD_UNDEFINE:
    case CMD_EXPAND:
    case CMD_SHOW:
    case CMD_ADD_WATCH: variable_command(code); return 0;
    case CMD_DEL_WATCH: return del_watch() ? 0 : CMD_DEL_WATCH;
    case CMD_CHAIN_MODE:
    case CMD_CONFIDENCE:
    case CMD_THRESHOLD:
    case CMD_GOALSELECT: settings_command(code); return 0;
    case CMD_TAB_SPACING: settings_command(code); redraw_view(); return 0;
    case CMD_STATUS: print_status_info(); return 0;
    case CMD_GOALSTACK: print_goalstack_info(); return 0;
    case CMD_RULELIST: print_rulelist_info(); return 0;
    case CMD_LOAD: return CMD_LOAD; // the engine's stop loop asks for the rule base
    case CMD_OS_SHELL: os_shell(); return 0;
    case CMD_RESET: return CMD_RESET; // the caller resets
    case CMD_GO: ri_state.stepmode = 0; return CMD_GO;
    case CMD_QUIT: quit();
    case CMD_EXPLANATIONS: ri_give_explanations(); return 0;
    case CMD_MENU_BAR: return menu_bar();
    case CMD_SHOW_CONSULTATION: peek_consultation(); return 0;
    case CMD_GOTO_CURSOR: goto_cursor(); return 0;
    case CMD_BREAKPOINT: toggle_breakpoint(); return 0;
    case CMD_STEP: show_active_line(); print_watch_values(); return 0;
    case CMD_FRAME_EDITOR: process_frame_requests(); return 0;
    default: return code;
    }
}

void install_shell_dialogue() {
    dialogue_shell s;
    s.woutput = &sh_state.woutput;
    s.winput = &sh_state.winput;
    s.switchto = switchto;
    s.environment_shown = [] { return sh_state.current == sh_state.env; };
    s.process_key = process_key;
    s.get_and_convert_key = get_and_convert_key;
    s.get_rulebase_to_Load = get_rulebase_to_Load;
    install_dialogue(s);
}

// Asks for the name of a rule base of the run file; 1 when one was taken
// into curr_rbase, 0 when cancelled.
int get_rulebase_to_Load() {
    wptr dialog = nullptr, input = nullptr;
    popupwindow(-1, 5, 70, 4, "Load Rulebase", overlap, &scr_state.invcolors, dialog);
    popupwindow(-1, 9, 70, 3, "Input", overlap, &scr_state.invcolors, input);
    int taken = 0;
    for (;;) {
        const char *line = wgets(input, 1);
        if (line == nullptr)
            break;
        std::string name = line;
        if (name.find(".rl") != std::string::npos)
            name.erase(name.find('.'));
        bool found = false;
        for (const rbase_list *r = ri_state.rbase_list_ptr; r != nullptr; r = r->next)
            found = found || r->rbase_name == name;
        if (found) {
            ri_state.curr_rbase = name;
            taken = 1;
            break;
        }
        beep();
        wprintf(dialog, "\n                   Invalid name! Press any key...\n");
        int k = 0;
        getkey(k);
        clear_window(dialog);
        pc::discard_keys();
        clear_window(input);
    }
    rmvwindow(input);
    rmvwindow(dialog);
    return taken;
}

} // namespace orv
