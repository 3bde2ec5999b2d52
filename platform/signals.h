// The fatal signals of the process and the clean-ups they run. One handler
// serves INT, TERM, HUP, QUIT and ABRT for the whole process: installed
// once, the first time a clean-up is set, and never taken away, so closing
// and reopening the console around a child program cannot drop the
// removal of the temporary folder, nor the reverse. The handler runs every
// clean-up that is set, puts back the action it replaced when it was
// installed and raises the signal again, so the signal then takes its
// course (the default action ends the program). A signal that was ignored
// when the handler was installed (a program started in the background)
// stays ignored. std::terminate runs the clean-ups too.
//
// Everything a signal handler reads lives in `signal_shared`, except the
// temporary folder's path and files (platform_state.h), which change only
// with the fatal signals blocked.
#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <string>

namespace pc {

// The clean-ups, run in this order. cleanup_program_output: output a
// program holds back for speed (moldar's designs not yet written).
enum signal_cleanup {
    cleanup_terminal,
    cleanup_screen_log,
    cleanup_program_output,
    cleanup_temp_folder,
    cleanup_count
};

inline constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
inline constexpr std::size_t cleanup_signal_count = std::size(cleanup_signals);

// What the signal handlers read. Written by normal code only while the
// flag that guards a field says the handler may not use it, or before the
// handler that reads it exists.
struct signal_shared {
    // The clean-up functions (async-signal-safe, idempotent); null: none.
    std::atomic<void (*)()> cleanups[cleanup_count] = {};
    // The handler's state: installed or not, and the actions it replaced.
    volatile sig_atomic_t installed = 0;
    volatile sig_atomic_t handled[cleanup_signal_count] = {}; // 0: was ignored
    struct sigaction replaced[cleanup_signal_count] = {};
    std::terminate_handler replaced_terminate = nullptr; // the std::terminate hook before ours

    // The terminal: its modes before raw mode, which the handler puts back
    // while raw_active is set; a size change noted, and the pipe written
    // on it so a wait cannot miss one.
    termios saved_modes = {};
    volatile sig_atomic_t raw_active = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t wake_pipe[2] = {-1, -1};

    // The headless console's buffered screens: screen_size bytes at
    // screen_text, written out to screen_fd.
    std::atomic<const char *> screen_text = nullptr;
    std::atomic<std::size_t> screen_size = 0;
    volatile sig_atomic_t screen_fd = -1;
};

extern signal_shared signal_state;

// Sets the clean-up of `slot` (null clears it), installing the handler and
// the std::terminate hook first if this is the first one.
void signal_cleanup_set(signal_cleanup slot, void (*fn)());

// Writes all n bytes of s to fd, resuming after interruptions; stops at an
// error. Async-signal-safe, for the clean-ups.
void write_all(int fd, const char *s, std::size_t n);

// Holds the fatal signals back while it lives, so that their clean-up
// never sees a change half made (a list half changed, bytes half written).
class fatal_signals_held {
public:
    fatal_signals_held();
    ~fatal_signals_held();
    fatal_signals_held(const fatal_signals_held &) = delete;
    fatal_signals_held &operator=(const fatal_signals_held &) = delete;

private:
    sigset_t was_;
};

// Ignores SIGINT and SIGQUIT while a child program runs, as system() does,
// and gives the child the actions the parent had before (a handler
// becoming the default action, as exec makes it).
class child_signals {
public:
    child_signals();
    ~child_signals();
    child_signals(const child_signals &) = delete;
    child_signals &operator=(const child_signals &) = delete;

    // Signals the child must start with at their default action.
    const sigset_t &child_defaults() const { return defaults_; }
    // The signal mask the child starts with: the parent's.
    const sigset_t &child_mask() const { return mask_; }

private:
    struct sigaction int_ {}, quit_ {};
    sigset_t defaults_, mask_;
};

} // namespace pc
