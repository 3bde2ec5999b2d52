// The command interpreter: runs a command line through /bin/sh -c and
// waits for it, with the terminal handed back to the child meanwhile; and
// runs a program by its bare name without a shell.
#pragma once

#include <string>

namespace pc {

// The status of a child program, alike for both ways of running one: its
// exit status (0 to 255) when it ended normally, or -1 when it could not
// be started or a signal ended it. While the child runs, the parent
// ignores SIGINT and SIGQUIT, as system() does, and the child starts with
// the actions the parent had before (a handler becomes the default one);
// the handlers that restore the terminal and remove the temporary folder
// stay installed throughout.

// Runs `line` and waits for it to end; the child's status as above. The
// screen is shown first; a real terminal is put back into its own modes
// while the child runs and taken again afterwards; a headless console gives
// the child an empty standard input, so the key script stays the console's.
int run_command(const std::string &line);

// Runs the program `name` without a shell (its only argument is its name)
// and waits for it: "./name" when the current folder holds an executable of
// that name, otherwise the first one on PATH. A name that is empty or holds
// a '/' is refused (-1). Returns the child's status as above. Standard
// streams are inherited.
int run_program_by_name(const std::string &name);

} // namespace pc
