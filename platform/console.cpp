// Console dispatch and the program's fatal end.
#include "console.h"

#include "console_backend.h"
#include "platform_state.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace pc {

namespace {

std::unique_ptr<console_backend> &current() { return platform().console.backend; }

// Without an open console there is nothing to read keys from.
console_backend &backend() {
    if (!current()) {
        std::fputs("no console is open to read keys from\n", stderr);
        pc_exit(1);
    }
    return *current();
}

// The stream buffers of std::cin and std::cout as the program started. A
// caller that swaps in buffers of its own (a test running a program in
// process) gets the streams, not the files behind them.
// Taken before main, so never changed afterwards.
const struct {
    std::streambuf *cin, *cout;
} initial = {std::cin.rdbuf(), std::cout.rdbuf()};

} // namespace

void pc_exit(int status) { throw exit_request{status}; }

// A terminal needs both standard input and output to be one.
void pc_open() {
    pc_close();
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        current() = make_terminal_backend();
        platform().console.terminal_open = true;
    } else {
        int script_fd = std::cin.rdbuf() == initial.cin ? STDIN_FILENO : -1;
        int screen_fd = std::cout.rdbuf() == initial.cout ? STDOUT_FILENO : -1;
        current() = make_headless_backend(std::cin, std::cout, script_fd, screen_fd);
    }
}

void pc_open_headless(std::istream &script, std::ostream &screen) {
    pc_close();
    current() = make_headless_backend(script, screen);
}

// Closes and forgets the backend.
void pc_close() {
    if (auto &b = current()) {
        b->close();
        b.reset();
    }
    platform().console.terminal_open = false;
}

bool pc_is_terminal() { return platform().console.terminal_open; }

void flush() {
    if (current())
        current()->flush();
}

int read_key() { return backend().read_key(); }

// Nothing waits when no console is open.
bool key_waiting(int *code) { return current() && current()->key_waiting(code); }

void discard_keys() {
    if (current())
        current()->discard_keys();
}

void beep() {
    if (current())
        current()->beep();
}

void note(const std::string &text) {
    if (current())
        current()->note(text);
}

} // namespace pc
