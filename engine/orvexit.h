// Ending the program from the engine: every fatal end throws exit_request;
// main catches it, lets the platform layer restore the terminal and returns
// the status, so each fatal path can also be run inside a test.
#pragma once

namespace orv {

struct exit_request {
    int status;
};

// Ends the program with `status`.
[[noreturn]] void orv_exit(int status);

} // namespace orv
