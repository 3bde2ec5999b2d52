// What the screen toolkit asks of the program it runs in: the full screens
// (which one shows a window, which one is shown, switching to another),
// the Input and Output windows whose typed lines echo as a transcript,
// whether the line editor may copy from the copy line, and the command
// that a menu-bar choice carries out. The program installs its host at
// start-up; every member may be left null, and with none installed the
// toolkit switches no screen, echoes nothing, copies nothing and carries
// out no menu command.
#pragma once

#include "popup.h"

namespace orv {

// The program's full screens, numbered as switchto takes them; 0 in
// screen_of means that no screen in particular owns the window.
enum screen_number : int {
    no_screen = 0,
    environment_screen = 1,
    consultation_screen = 2,
    system_screen = 3,
};

struct toolkit_host {
    // The screen that window w belongs to, or no_screen.
    screen_number (*screen_of)(wptr w) = nullptr;
    // True when screen n is the one shown.
    bool (*is_shown)(screen_number n) = nullptr;
    // Shows screen n, saving the one it leaves.
    void (*switchto)(int n) = nullptr;
    // The Input window, whose typed lines the line editor echoes into the
    // Output window; null while they are not open.
    wptr (*input_window)() = nullptr;
    wptr (*output_window)() = nullptr;
    // True when Right arrow in the line editor copies from the copy line
    // (in the interactive environment).
    bool (*copy_line_on)() = nullptr;
    // Carries out a command code chosen in the menu bar, with the menus
    // open; the menu bar ignores its result.
    int (*process_key)(int code) = nullptr;
};

// Installs h in place of the host before; toolkit_host{} removes it.
void set_toolkit_host(const toolkit_host &h);

// The host installed now.
const toolkit_host &installed_toolkit_host();

} // namespace orv
