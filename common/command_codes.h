// The environment's command codes: what every menu choice and hot key
// becomes. A menu choice is bar item x 1000 + list item; the 6000 codes
// belong to hot keys without a menu item. The menu bar, the hot-key table,
// process_key and the engine's stop test all deal in these.
#pragma once

namespace orv {

enum command_code : int {
    CMD_NONE = 0, // Esc on the menu bar

    // File
    CMD_LOAD = 1001,
    CMD_OS_SHELL = 1002,
    CMD_RESET = 1003,
    CMD_GO = 1004,
    CMD_QUIT = 1005,

    // Variables
    CMD_CLEAR = 2001,
    CMD_HIDE = 2002,
    CMD_VOLUNTEER = 2003,
    CMD_OVERRIDE = 2004,
    CMD_DEFINE = 2005,
    CMD_UNDEFINE = 2006,
    CMD_EXPAND = 2007,
    CMD_SHOW = 2008,

    // Settings
    CMD_CHAIN_MODE = 3001,
    CMD_CONFIDENCE = 3002,
    CMD_THRESHOLD = 3003,
    CMD_GOALSELECT = 3004,
    CMD_TAB_SPACING = 3005,

    // Display
    CMD_STATUS = 4001,
    CMD_GOALSTACK = 4002,
    CMD_RULELIST = 4003,
    CMD_EXPLANATIONS = 4004,

    // Watch
    CMD_ADD_WATCH = 5001,
    CMD_DEL_WATCH = 5002,

    // Hot keys only
    CMD_MENU_BAR = 6001,          // F10
    CMD_SHOW_CONSULTATION = 6002, // F6, Alt-F5
    CMD_GOTO_CURSOR = 6003,       // F4
    CMD_BREAKPOINT = 6004,        // F2
    CMD_STEP = 6006,              // F7, F8
    CMD_FRAME_EDITOR = 6007,      // Ctrl-F
};

// The code of list item `item` of the menu bar's item `bar`, both from 1;
// item 0 stands for a bar item without a pull-down.
constexpr int menu_command(int bar, int item) { return bar * 1000 + item; }

} // namespace orv
