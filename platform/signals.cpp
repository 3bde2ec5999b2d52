// The one fatal-signal handler and the child program's signals (see signals.h).
#include "signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

namespace pc {

constinit signal_shared signal_state;

namespace {

// Async-signal-safe: every clean-up that is set, in order.
void run_cleanups() {
    for (auto &c : signal_state.cleanups)
        if (void (*fn)() = c.load())
            fn();
}

// A fatal signal: the clean-ups, then the action this handler replaced,
// and the signal again, unblocked now, so that it takes its course. When
// that action returns, so does this handler, with errno as it found it.
extern "C" void on_fatal_signal(int sig) {
    const int saved_errno = errno;
    run_cleanups();
    for (std::size_t i = 0; i < cleanup_signal_count; ++i)
        if (cleanup_signals[i] == sig)
            sigaction(sig, &signal_state.replaced[i], nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    errno = saved_errno;
}

void on_terminate() {
    run_cleanups();
    if (signal_state.replaced_terminate)
        signal_state.replaced_terminate();
    std::abort();
}

// The handler for every fatal signal not ignored now, and the hook.
void install() {
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : cleanup_signals)
        sigaddset(&sa.sa_mask, s); // one clean-up at a time
    for (std::size_t i = 0; i < cleanup_signal_count; ++i) {
        sigaction(cleanup_signals[i], nullptr, &signal_state.replaced[i]);
        signal_state.handled[i] = signal_state.replaced[i].sa_handler != SIG_IGN;
        if (signal_state.handled[i])
            sigaction(cleanup_signals[i], &sa, nullptr);
    }
    signal_state.replaced_terminate = std::set_terminate(on_terminate);
    signal_state.installed = 1;
}

} // namespace

void write_all(int fd, const char *s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

fatal_signals_held::fatal_signals_held() {
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int s : cleanup_signals)
        sigaddset(&fatal, s);
    sigprocmask(SIG_BLOCK, &fatal, &was_);
}

fatal_signals_held::~fatal_signals_held() { sigprocmask(SIG_SETMASK, &was_, nullptr); }

void signal_cleanup_set(signal_cleanup slot, void (*fn)()) {
    if (!signal_state.installed)
        install();
    signal_state.cleanups[slot].store(fn);
}

child_signals::child_signals() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &int_);
    sigaction(SIGQUIT, &ign, &quit_);
    sigprocmask(SIG_SETMASK, nullptr, &mask_);
    // Whatever the parent handles now starts at the default action; what
    // it ignores now stays ignored, even when the fatal-signal handler was
    // in place for it once.
    sigemptyset(&defaults_);
    if (int_.sa_handler != SIG_IGN)
        sigaddset(&defaults_, SIGINT);
    if (quit_.sa_handler != SIG_IGN)
        sigaddset(&defaults_, SIGQUIT);
    for (int sig : cleanup_signals) {
        if (sig == SIGINT || sig == SIGQUIT)
            continue;
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        if (now.sa_handler != SIG_IGN)
            sigaddset(&defaults_, sig);
    }
}

child_signals::~child_signals() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
}

} // namespace pc
