// The command interpreter: runs a command line through /bin/sh -c and
// waits for it, with the terminal handed back to the child meanwhile; and
// runs a program by its bare name without a shell.
#pragma once

#include <string>

namespace pc {

// Runs `line` and waits for it to end. Returns the child's exit status, or
// -1 when it could not be started or did not end normally. The screen is
// shown first; a real terminal is put back into its own modes while the
// child runs and taken again afterwards; a headless console gives the child
// an empty standard input, so the key script stays the console's.
int run_command(const std::string &line);

// Runs the program `name` without a shell (its only argument is its name)
// and waits for it: "./name" when the current folder holds an executable of
// that name, otherwise the first one on PATH. A name that is empty or holds
// a '/' is refused. Returns the exit status (128 + the signal when a signal
// ended it), or -1 only when the program could not be started. Standard
// streams are inherited.
int run_program_by_name(const std::string &name);

} // namespace pc
