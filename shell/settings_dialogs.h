// The Settings menu: chaining mode, confidence, threshold, goal selection
// and tab spacing. The engine's settings changed here last until the rule
// base is loaded again; the chaining mode can only change before the
// engine's first run. The header of settings_dialogs.cpp.
#pragma once

namespace orv {

// Carries out 3001 to 3005; the caller redraws the source view after 3005.
void settings_command(int code);

} // namespace orv
