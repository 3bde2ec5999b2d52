// The environment shell's state: its screens and the one shown, its
// permanent windows and the dialog window, the cursor, the menu lists, the
// rule base it started with and the last reset, the source viewer, the
// watch slots and the frame editor's windows; one object with one reset.
#pragma once

#include <cstdint>
#include <string>

#include "fms_records.h"
#include "menus.h"
#include "popup.h"
#include "screens.h"
#include "strlst.h"
#include "viewer.h"
#include "watches.h"

namespace orv {

struct shell_state {
    // The environment, consultation and operating-system screens, the one
    // shown and the one shown before the last switch (null until start-up
    // points them at the records).
    screen_type env_screen, usr_screen, ext_screen;
    screen_type *env = nullptr, *usr = nullptr, *ext = nullptr, *current = nullptr, *prev = nullptr;

    // The permanent windows: Output and Input of the consultation screen,
    // source and watch of the environment screen.
    wptr woutput = nullptr, winput = nullptr, kbwindow = nullptr, watchwindow = nullptr;

    // The dialog window of the Variables, Settings and Watch commands,
    // opened and removed by each of them; null while none is open.
    wptr orvmsg = nullptr;

    // 1 while the cursor is shown.
    std::int16_t cursor_status = 0;

    // The menu bar's items and its five pull-down lists (build_menus).
    strlist sl = nullptr, sl1 = nullptr, sl2 = nullptr, sl3 = nullptr, sl4 = nullptr, sl5 = nullptr;

    // The rule base the environment started with (the run file's first),
    // and the kind of the last reset.
    std::string start_rbase;
    int last_reset = 0;

    viewer_state viewer;

    // The three watch slots (pos 0, 1, 2), filled from slot 0 upwards, and
    // how many are in use. They live for the whole run; the environment's
    // resets leave them alone.
    watch_type watch_ptr[watch_slots] = {{"", 0, 0}, {"", 1, 0}, {"", 2, 0}};
    std::int16_t no_watches = 0;

    // The frame editor: its menu and windows while it runs, and the value
    // passed to the frame system, kept from one start to the next.
    menudesc sm;
    wptr msgwnd = nullptr, tempwnd = nullptr, qwnd = nullptr;
    fms_value_buffer value_buffer;

    // Back to the start: no screen, window or menu list (the windows
    // themselves belong to the toolkit's window stack, the lists are
    // freed), an empty viewer and empty watch slots.
    void reset();
};

// The shell's one state.
extern shell_state sh_state;

} // namespace orv
