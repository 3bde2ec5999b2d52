// The program orvante: start-up, the main loop of the environment and its
// resets, and the menu lists.
#pragma once

#include "strlst.h"

namespace orv {

// The hot letters of the menu bar's items and of its five pull-down lists
// (the lists are sh_state's sl to sl5).
constexpr const char *slsc = "FVSDW", *slsc1 = "LORGQ", *slsc2 = "CHVODUES", *slsc3 = "HCTGB",
                     *slsc4 = "SGRE", *slsc5 = "AD";

// Builds the menu bar's list and its five pull-down lists (the menu bar does,
// the first time it opens).
void build_menus();

// One pass of the environment: loads the rule base when `mode` is 1, lets
// the user browse, then runs the engine; returns the engine's result.
int activate_environment(int mode);

// Resets engine and shell state after a pass that ended with `kind`.
void reset_environment(int kind);

// main of orvante; returns the exit status (always 1).
int orvante_main(int argc, char **argv);

} // namespace orv
