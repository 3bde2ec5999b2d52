// What the frame system asks of the program around it: the dialogue that
// asks the user for a missing frame value (the consultation screen's Output
// and Input windows and the speaker) and the way a fatal error ends the
// program. orvante installs one at start-up; a member left null means that
// nobody is there: with no reader a missing value is not asked, and with no
// fatal handler the message goes to standard output and fms_exit_request is
// thrown with the status.
#pragma once

#include <string>

namespace orv {

struct fms_host {
    // Writes text into the Output window.
    void (*output)(const std::string &text) = nullptr;
    // Reads an integer with the engine's integer reader.
    int (*read_integer)() = nullptr;
    // Reads a line in the Input window.
    std::string (*read_line)() = nullptr;
    // Sounds the speaker.
    void (*beep)() = nullptr;
    // Prints `message` and ends the program with exit status 1; must not
    // return.
    void (*fatal)(const std::string &message) = nullptr;
};

// How a fatal error ends the program when no handler is installed.
struct fms_exit_request {
    int status;
};

// Installs `host`.
void fms_install_host(const fms_host &host);

// The installed host.
const fms_host &fms_current_host();

// Ends the program with `message` and exit status 1.
[[noreturn]] void fms_fatal(const std::string &message);

} // namespace orv
