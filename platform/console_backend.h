// The two console implementations behind console.h.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace pc {

class console_backend {
public:
    virtual ~console_backend() = default;
    virtual void flush() = 0;
    virtual int read_key() = 0;
    virtual bool key_waiting(int *code) = 0;
    virtual void discard_keys() = 0;
    virtual void beep() = 0;
    virtual void close() = 0; // hands the console back; called once
    virtual void note(const std::string &) {} // a line for the screen log
};

// Raw-mode terminal on standard input and output; ends with status 1 when
// the terminal is too small.
std::unique_ptr<console_backend> make_terminal_backend();

// Key script from `script`, screens written to `screen`. When `screen` is
// standard output, screen_fd is its file (1) and the screens go out in
// large pieces; script_fd, when given, is the script's file, so the screens
// go out before a read of it would wait.
std::unique_ptr<console_backend> make_headless_backend(std::istream &script, std::ostream &screen,
                                                       int script_fd = -1, int screen_fd = -1);


} // namespace pc
