// Ends an in-process consultation of a test: the console, the trace, the
// windows and the screen, and the engine's loaded state.
#pragma once

namespace consulttest {

// Closes the headless console, removes every window, blanks the screen and
// puts the engine back to its start ("infer.log" closed, nothing loaded).
void close_consultation();

} // namespace consulttest
