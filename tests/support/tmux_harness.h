// Drives a program in a real terminal: a private tmux server with one
// 80 x 25 window and no status line. Keys go in one at a time; the screen
// is read back with capture-pane. After the program ends, its pane prints
// "[exit N]", and the terminal's settings (stty -a) are kept for the test.
#pragma once

#include "runprog.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class tmux_session {
public:
    // Starts argv[0] with its arguments in dir, in a terminal of cols x rows.
    tmux_session(const std::vector<std::string> &argv, const std::filesystem::path &dir, int cols = 80,
                 int rows = 25);
    ~tmux_session();
    tmux_session(const tmux_session &) = delete;
    tmux_session &operator=(const tmux_session &) = delete;

    // The tmux program, or empty when there is none on PATH (the tests
    // then fail: the test suite needs tmux, which scripts/deps installs).
    static std::string tmux_path();

    // The pane's lines as tmux shows them (trailing blanks dropped).
    std::vector<std::string> screen() const;
    std::string screen_text() const;

    // The pane's lines with their colours as SGR escape sequences
    // (capture-pane -e).
    std::vector<std::string> screen_escaped() const;

    // Sends one key by its tmux name ("F9", "C-F2", "M-x", "Escape", "a")
    // and waits until the screen changes; false when it did not in time.
    bool key(const std::string &name);

    // Sends one key and waits until the screen, colours included, changes.
    bool key_colours(const std::string &name);

    // Sends text literally, without waiting.
    void type(const std::string &text) const;

    // Waits until the screen shows text; false on timeout.
    bool wait_for(const std::string &text) const;

    // Waits until the screen no longer shows text; false on timeout.
    bool wait_without(const std::string &text) const;

    // The last row of the Output window (rows 1 to 20 inside its frame)
    // that holds text, without its blanks at either end.
    std::string last_output_line() const;

    // Waits up to `limit` until the Output window's last line of text is
    // `line`; false on timeout.
    bool wait_for_output_line(const std::string &line,
                              std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

    // Gives the window the size cols x rows; the program gets SIGWINCH.
    void resize(int cols, int rows) const;

    // A tmux format evaluated for the pane ("#{cursor_flag}" and the like).
    std::string display(const std::string &format) const;

    // The program's process id, once it has started.
    int program_pid() const;

    // Waits for the program to end: its exit status as the shell reports
    // it (128 + signal when killed), or nullopt on timeout.
    std::optional<int> wait_exit() const;

    // "stty -a" in the terminal after the program ended.
    std::string stty_after() const;

    // True when every setting of a cooked terminal is on in stty -a.
    static bool cooked(const std::string &stty);

    std::chrono::milliseconds timeout{10000};

private:
    std::string tmux(const std::vector<std::string> &args) const;
    std::string wrapper(const std::vector<std::string> &argv, const std::filesystem::path &dir) const;

    scratch_dir work_;
    std::string tmux_;
    std::string socket_;
};

} // namespace testsupport
