// The command interpreter: runs a command line through /bin/sh -c and
// waits for it, with the terminal handed back to the child meanwhile.
#pragma once

#include <string>

namespace pc {

// Runs `line` and waits for it to end. Returns the child's exit status, or
// -1 when it could not be started or did not end normally. The screen is
// shown first; a real terminal is put back into its own modes while the
// child runs and taken again afterwards; a headless console gives the child
// an empty standard input, so the key script stays the console's.
int run_command(const std::string &line);

} // namespace pc
