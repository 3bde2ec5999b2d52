// The consultation dialogue's state: the integer reader's last line, the
// STRING answer menu and the explanation window; one object with one
// reset. The shell the dialogue was installed with is not state: it stays
// as installed (dialogue.h).
#pragma once

#include <string>

#include "menus.h"
#include "popup.h"

namespace orv {

struct dialogue_state {
    // The last line the integer reader read; "//" there means the user did
    // not know the value. Cleared when the line was a number.
    std::string int_value_string;

    // The STRING answer menu: its items joined by "/" and its descriptor.
    std::string menu_str;
    menudesc sm;

    // The explanation facility's window while it is open, else null.
    wptr expwnd = nullptr;

    // Back to the start (the window itself belongs to the toolkit's
    // window stack and is only forgotten).
    void reset();
};

// The dialogue's one state.
extern dialogue_state dlg_state;

} // namespace orv
