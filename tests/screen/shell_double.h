// A stand-in for the environment shell in the toolkit's tests: it records
// the screen switches and the command codes the toolkit asks for.
#pragma once

#include "pcenvfns.h"

#include <string>
#include <vector>

namespace shell_double {

// The n of every switchto call, in order.
extern std::vector<int> switches;

// Every code given to process_key, with the screen's first rows as text
// at that moment.
struct command {
    int code;
    std::string screen;
};
extern std::vector<command> commands;

// Screens, window handles and records back to their start.
void reset();

} // namespace shell_double
