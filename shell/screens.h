// The environment shell's screens, window handles, screen switching and
// command handler, and the host through which the screen toolkit reaches
// them: the screen selection before printing, the Input and Output
// windows of the line editor's echo, and menu-bar commands. The header of
// screens.cpp.
#pragma once

#include "popup.h"
#include "texel.h"

#include <cstdint>

namespace orv {

// One saved full screen: the cells, the cursor and whether it showed.
struct screen_type {
    pc::screen_image image{};
    std::int16_t x = 0, y = 0;
    std::int16_t cursor = 0;
};

// 1 in the interactive environment, 0 in run mode.
extern std::int16_t env_flag;

// Shows screen n: 1 env, 2 usr, 3 ext, 0 the one shown before.
void switchto(int n);

// Carries out one command code and returns its result.
int process_key(int code);

// The next key as a command code (a hot key) or as its key code.
int get_and_convert_key();

// Asks which rule base to load; 1 when one was chosen, 0 when cancelled.
int get_rulebase_to_Load();

// Installs the consultation dialogue over the shell's windows, screens,
// hot keys and Load dialog.
void install_shell_dialogue();

// 0 hides the cursor, 1 shows it (scan lines 1 to 13).
void cursor(int n);

// Installs the shell as the screen toolkit's host (toolkit_host.h).
void install_toolkit_host();

} // namespace orv
