// The consultation dialogue as the engine's dialogue host: what it needs
// of the program around it (the consultation screen's windows, the screen
// switching, the environment's hot keys and Load dialog), and installing
// it into the engine.
#pragma once

#include <string>

#include "popup.h"

namespace orv {

// What the environment shell gives the dialogue.
struct dialogue_shell {
    wptr *woutput = nullptr;            // the Output window's handle
    wptr *winput = nullptr;             // the Input window's handle
    void (*switchto)(int n) = nullptr;  // 1 env, 2 usr, 3 ext, 0 the one before
    bool (*environment_shown)() = nullptr;
    int (*process_key)(int code) = nullptr;
    int (*get_and_convert_key)() = nullptr;
    int (*get_rulebase_to_Load)() = nullptr;
};

// Keeps `shell` and installs the dialogue into the engine.
void install_dialogue(const dialogue_shell &shell);

// What install_dialogue was given.
const dialogue_shell &dialogue_shell_of();

// The Output and Input windows (null while they are not open).
wptr output_window();
wptr input_window();

// Writes text into the Output window, or through the teletype while it is
// not open.
void ri_output_text(const std::string &text);

} // namespace orv
