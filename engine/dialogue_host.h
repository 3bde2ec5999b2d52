// What the engine core asks of the user and of the screens around it: the
// questions and displays of a consultation, the goal list and the goal
// failure reports, text for the Output window, keys, screen selection
// around RUN, SHOW and a stop, and the environment's hot keys and Load
// dialog at a stop. The dialogue installs the real one at start-up; until
// then text goes to the teletype and nobody answers.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct goal_list_type;

struct dialogue_host {
    // Asks for variable number v's value; 1 when one was obtained.
    int (*ask_variable_value)(unsigned v);
    // Offers the user to give v's value now; 1 for yes.
    int (*volunteering)(unsigned v);
    // Asks whether the user overrides the value just assigned; 1 for yes.
    int (*ask_if_override)();
    // Prints v's value into the Output window (popup 0) or the Explain
    // Facility window (popup 1).
    void (*display_variable_value)(unsigned v, int popup);
    // Shows display d's template at run-file position `offset`.
    void (*display_with_format)(unsigned d, long offset);
    // Reports goal g: kind 1 it failed, kind 2 no rule concludes it.
    void (*display_chain_error)(int kind, std::uint16_t goal);
    // The goals to pursue: all top goals, or those the user selects.
    goal_list_type *(*get_goal_list)();
    // Writes text into the Output window (the teletype before it is open).
    void (*output)(const std::string &text);
    // Waits for a key and returns its code.
    int (*read_key)();
    // Shows screen n: 1 environment, 2 consultation, 3 operating system,
    // 0 the one shown before.
    void (*select_screen)(int n);
    // Whether the environment screen is the one shown.
    bool (*environment_shown)();
    // Carries out a command code; its result.
    int (*process_key)(int code);
    // The next key as a command code (a hot key) or as its key code.
    int (*next_command)();
    // Asks which rule base to load into curr_rbase; 1 chosen, 0 cancelled.
    int (*choose_rule_base)();
};

// Installs `host`; every callback must be set.
void ri_install_dialogue(const dialogue_host &host);

// The installed dialogue.
const dialogue_host &ri_dialogue();

} // namespace orv
