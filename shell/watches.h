// The watch window's three slots: variables named by the user whose
// values the environment shows in the watch window after every step and
// every change. The header of watches.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "records.h"

namespace orv {

// One watch slot: the watched variable's name, the slot's number and 1
// while it is in use.
struct watch_type {
    std::string name; // at most 99 characters, as a variable's name
    std::int16_t pos = 0;
    std::int16_t flag = 0;
};

constexpr int watch_slots = 3;

// The slots themselves are sh_state's watch_ptr and no_watches
// (shell_state.h).

// Watches var in the first free slot, or in place of the last slot's
// variable when all three are in use; the watch window is refreshed.
void add_watch(const var_type *var);

// Frees the highest slot in use and refreshes the watch window; false
// when no watch was set (nothing changes then).
bool del_watch();

// Clears the watch window and writes the three slots' lines into it.
void print_watch_values();

// The display line of slot `slot`: blank for a free slot, else the name in
// 35 columns, ":   " and the variable's type and value, looked up by name.
std::string get_value_string(int slot);

// Empties the three slots (a fresh start, tests).
void clear_watches();

} // namespace orv
