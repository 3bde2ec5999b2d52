// orvante: start-up, the single consultation of "-r", and the environment's
// main loop with its resets.
#include "environment.h"
#include "shell_state.h"
#include "screen_state.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chain.h"
#include "command_codes.h"
#include "console.h"
#include "dialogue_state.h"
#include "control.h"
#include "dbms.h"
#include "explain.h"
#include "fint.h"
#include "interp.h"
#include "orvexit.h"
#include "popup.h"
#include "runfile_load.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "strlst.h"
#include "tty.h"
#include "userfns.h"
#include "video.h"
#include "viewer.h"
#include "watches.h"

namespace orv {

namespace {

// Clears the screen, prints the message and ends the program.
[[noreturn]] void die(const char *msg) {
    pc::clear_screen();
    pc::set_cursor_pos(0, 0);
    pc::tty_write(msg);
    close_all_files();
    orv_exit(1);
}

void open_window(int x, int y, int wd, int ht, const char *title, const colorpak *cp, wptr &w) {
    if (!popupwindow(x, y, wd, ht, title, overlap, cp, w))
        die("Insufficient memory for windows");
}

// A screen record holding what the screen shows now, cursor hidden.
void record_screen(screen_type &s) {
    s.image = pc::save_screen();
    s.x = static_cast<std::int16_t>(pc::cursor_x());
    s.y = static_cast<std::int16_t>(pc::cursor_y());
    s.cursor = 0;
}

void open_consultation_windows() {
    open_window(0, 23, 80, 1, " Input ", &scr_state.monocolors, sh_state.winput);
    open_window(0, 0, 80, 22, " Output ", &scr_state.monocolors, sh_state.woutput);
}

void load_or_die(const std::string &name) {
    int err = ri_read_rbase_info(name);
    if (err != 0)
        ri_display_read_error(err);
}

// A rule base that could not be loaded, in the error box, until a key.
void load_failure_box(int err) {
    wptr box = nullptr;
    if (!popupwindow(-1, -1, 70, 6, "", overlap, &scr_state.errcolors, box))
        return;
    std::string cause = ri_read_error_cause(err) != nullptr ? ri_read_error_cause(err) : "";
    if (!cause.empty() && cause.back() == '\n')
        cause.pop_back();
    prthz(-1, 0, "Error while reading interface file", 0x4F, 0);
    if (!cause.empty())
        prthz(-1, 1, cause.c_str(), 0x4F, 0);
    prthz(-1, 3, "Press any key...", 0x4F, 0);
    int k = 0;
    getkey(k);
    pc::discard_keys();
    rmvwindow(box);
}

// Loads the current rule base. After a full reset or the user's Load, a
// rule base that cannot be loaded (such as one whose EXTERN variables lost
// their values with the globals) is reported in the error box and the
// environment starts over with the rule base it started with. Any other
// failure ends the program.
void load_current() {
    int err = ri_read_rbase_info(ri_state.curr_rbase);
    if (err == 0)
        return;
    bool recoverable = sh_state.last_reset == INFER_FINISHED || sh_state.last_reset == INFER_RESET ||
                       sh_state.last_reset == INFER_LOAD;
    if (!recoverable || ri_state.curr_rbase == sh_state.start_rbase)
        ri_display_read_error(err);
    load_failure_box(err);
    if (sh_state.last_reset != INFER_LOAD)
        ri_clear_global_variables(); // the failed load's EXTERN records
    ri_state.curr_rbase = sh_state.start_rbase;
    load_or_die(sh_state.start_rbase);
}

// The start-up both modes share: the banner, "infer.log", the window
// stack, the cursor hidden, the tab width and step mode, and
// the consultation and system screens recorded blank.
void start_up() {
    pc::clear_screen();
    pc::set_cursor_pos(0, 0);
    pc::tty_write("ORVANTE  Knowledge-based engineering design environment\n");
    pc::tty_write("Version 1.0\n");
    pc::tty_write("\nLoading files. Please wait...\n\n");
    ri_state.logfile = std::fopen("infer.log", "we"); // "e": not inherited by the programs RUN starts
    initwindows();
    cursor(0);
    ri_state.tab_spacing = 8;
    ri_state.stepmode = 1;
    pc::clear_screen();
    sh_state.usr = &sh_state.usr_screen;
    sh_state.ext = &sh_state.ext_screen;
    record_screen(*sh_state.usr);
    record_screen(*sh_state.ext);
}

// "-r": one consultation in the Output and Input windows; the program's
// status is 1. The end returns to the program's main path instead of
// throwing there, which spares the unwinder's search of the unwind tables.
int run_mode() {
    ri_state.stepmode = 0;
    sh_state.current = sh_state.usr;
    env_flag = 0;
    open_consultation_windows();
    int err = ri_read_initial_info();
    if (err != 0)
        ri_display_read_error(err);
    load_or_die(ri_state.curr_rbase);
    ri_state.goal_list_ptr = ri_get_goal_list();
    ri_start_inferencing();
    ri_activate_explain_facility();
    close_all_files();
    pc::clear_screen();
    return 1;
}

// The end of a consultation in the environment: the box, the explanations
// and the reload question.
void end_dialogue() {
    if (sh_state.current != sh_state.env)
        switchto(1);
    cursor(0);
    wptr box = nullptr;
    open_window(-1, -1, 50, 4, "", &scr_state.errcolors, box);
    prthz(-1, 0, "Inferencing Over!", 0x4F, 0);
    prthz(-1, 1, "Press any key for explanations (r to reset)", 0x4F, 0);
    int k = 0;
    getkey(k);
    pc::discard_keys();
    rmvwindow(box);
    if (k == 'r' || k == 'R')
        return;
    ri_give_explanations();
    for (;;) {
        int code = get_and_convert_key();
        if (code == CMD_RESET)
            return;
        if (code == CMD_STEP || code == CMD_GO) {
            cursor(0);
            open_window(-1, -1, 20, 3, "", &scr_state.errcolors, box);
            prthz(-1, 0, "Reload ? (Y/N):", 0x4F, 0);
            int a = 0;
            do {
                getkey(a);
                pc::discard_keys();
            } while (a <= 0 || a > 255 || std::strchr("yYnN\x1b", a) == nullptr);
            rmvwindow(box);
            if (a == 'y' || a == 'Y')
                return;
            continue;
        }
        int r = process_key(code);
        if (r == CMD_GO || r == CMD_RESET)
            return;
    }
}

[[noreturn]] void environment_mode() {
    sh_state.current = nullptr;
    sh_state.env = &sh_state.env_screen;
    record_screen(*sh_state.env);
    sh_state.current = sh_state.env;
    open_window(0, 21, 80, 5, "watch", &scr_state.msgcolors, sh_state.watchwindow);
    open_window(0, 0, 80, 20, "ORVANTE", &scr_state.tccolors, sh_state.kbwindow);
    set_viewer_frame(0, 0, 79, 19);
    switchto(2);
    open_consultation_windows();
    int err = ri_read_initial_info();
    if (err != 0)
        ri_display_read_error(err);
    sh_state.start_rbase = ri_state.curr_rbase;
    for (;;) {
        int r = activate_environment(ri_state.actv_mode);
        switch (r) {
        case INFER_FINISHED: end_dialogue(); ri_state.actv_mode = 1; break;
        case INFER_RESTART: ri_state.actv_mode = 0; break;
        case INFER_SWITCHED:
        case INFER_LOAD: ri_state.actv_mode = 1; break;
        default: ri_state.actv_mode = 1; r = INFER_RESET; break;
        }
        reset_environment(r);
    }
}

} // namespace

// The menu bar's items and its five pull-down lists.
void build_menus() {
    sh_state.sl = stol("File/Variables/Settings/Display/Watch", 0);
    sh_state.sl1 = stol("Load     /Os shell /Reset    /Go       /Quit     ", 0);
    sh_state.sl2 = stol("Clear    /Hide     /Volunteer/Over ride/Define   /Undefine /Expand   /Show     ", 0);
    sh_state.sl3 = stol("cHain mode /Confidence /Threshold  /Goalselect /taB spacing", 0);
    sh_state.sl4 = stol("Status      /Goalstack   /Rulelist    /Explanations", 0);
    sh_state.sl5 = stol("Add watch/Del watch", 0);
}

// One pass of the environment's main loop.
int activate_environment(int mode) {
    if (mode == 1) {
        if (sh_state.current != sh_state.usr)
            switchto(2);
        load_current();
    }
    if (sh_state.current != sh_state.env)
        switchto(1);
    showfile(ri_state.curr_rbase + ".rl");
    print_watch_values();
    ri_state.goal_list_ptr = ri_get_goal_list();
    int r = ri_start_inferencing();
    if (ri_state.logfile != nullptr)
        std::fflush(ri_state.logfile); // the whole trace is in "infer.log" while the user looks on
    switchto(1);
    print_watch_values();
    return r;
}

// Resets the engine and the shell after a pass ended with `kind`.
// A restart keeps the rule base, a switch the global variables; the end of
// a consultation and Reset clear those too. Every reset but a restart
// starts a fresh trace.
void reset_environment(int kind) {
    sh_state.last_reset = kind;
    if (kind == INFER_RESTART)
        ri_state.reset(reset_depth::restart);
    else if (kind == INFER_FINISHED || kind == INFER_RESET)
        ri_state.reset(reset_depth::full);
    else
        ri_state.reset(reset_depth::switch_rbase);
    if (kind != INFER_RESTART) {
        if (ri_state.logfile != nullptr)
            std::fclose(ri_state.logfile);
        ri_state.logfile = std::fopen("infer.log", "we");
    }
    sh_state.viewer.reset();
    if (kind != INFER_RESTART)
        dlg_state.reset();
    if (sh_state.current != sh_state.usr)
        switchto(2);
    clear_window(sh_state.woutput);
    clear_window(sh_state.winput);
    sh_state.usr->image = pc::save_screen();
    switchto(1);
    clear_window(sh_state.kbwindow);
    putstratrabs(6, 0, "Line   0  Col   0", 0x1E, 17);
    clear_window(sh_state.watchwindow);
    sh_state.env->image = pc::save_screen();
}

// The program: run mode with "-r", the environment otherwise; the status is
// 1 on every way out.
int orvante_main(int argc, char **argv) {
    int status = 1;
    try {
        pc::pc_open();
        install_toolkit_host();
        install_shell_dialogue();
        fint_install_services();
        orv_install_userfns();
        db_install_dbms_host();
        start_up();
        if (argc > 1 && std::strcmp(argv[1], "-r") == 0)
            status = run_mode();
        else
            environment_mode();
    } catch (const exit_request &e) {
        status = e.status;
    } catch (const pc::exit_request &e) {
        status = e.status;
    }
    close_all_files();
    pc::pc_close();
    return status;
}

} // namespace orv
