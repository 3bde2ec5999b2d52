// Ends an in-process consultation of a test: the console, the trace, the
// windows and the screen, and the engine's loaded state.
#pragma once

namespace consulttest {

// Closes the headless console and "infer.log", removes every window, blanks
// the screen and frees the loaded rule base and the global variables.
void close_consultation();

} // namespace consulttest
