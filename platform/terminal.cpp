// Terminal console: raw mode on standard input, VT output on standard
// output. The terminal is handed back on every way out: pc_close, the
// backend's destruction at exit, std::terminate, and the signals INT,
// TERM, HUP and QUIT (after which the signal ends the program as usual).
#include "console.h"
#include "console_backend.h"
#include "keydecode.h"
#include "video.h"
#include "vtwriter.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <vector>

namespace pc {

namespace {

constexpr int esc_timeout_ms = 100; // a lone Esc is a key after this
constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs, set while the terminal is raw.
termios saved_modes;
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t resized = 0;
struct sigaction old_actions[4];
struct sigaction old_winch;
std::terminate_handler old_terminate = nullptr;

// Plain attributes, autowrap on, cursor shown, below the screen.
constexpr char signal_restore[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";

// Writes all of s to standard output, resuming after interruptions.
void write_all(const char *s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

// Async-signal-safe: puts the terminal back and forgets that it was raw.
void restore_now() {
    if (!raw_active)
        return;
    raw_active = 0;
    write_all(signal_restore, sizeof signal_restore - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
}

// A fatal signal: hand the terminal back, then die of the signal.
extern "C" void on_fatal_signal(int sig) {
    restore_now();
    signal(sig, SIG_DFL);
    raise(sig);
}

extern "C" void on_resize(int) { resized = 1; }

// std::terminate: hand the terminal back before aborting.
void on_terminate() {
    restore_now();
    if (old_terminate)
        old_terminate();
    std::abort();
}

// Raw input without echo; Ctrl-C still interrupts, Ctrl-Z and Ctrl-\ are
// keys; no output processing.
termios raw_modes(termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    return t;
}

// Ends with status 1 unless the terminal holds 80 x 25.
void check_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
        return; // size unknown: assume it fits
    if (ws.ws_col >= screen_cols && ws.ws_row >= screen_rows)
        return;
    std::fprintf(stderr,
                 "This program needs a terminal of at least %d columns and %d rows; "
                 "this one has %d columns and %d rows.\n",
                 screen_cols, screen_rows, ws.ws_col, ws.ws_row);
    pc_exit(1);
}

class terminal_backend : public console_backend {
public:
    // Checks the size, then enters raw mode with the handlers in place.
    terminal_backend() {
        check_size();
        if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
            std::fprintf(stderr, "cannot read the terminal's settings: %s\n", std::strerror(errno));
            pc_exit(1);
        }
        install_handlers();
        termios raw = raw_modes(saved_modes);
        raw_active = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
        mode_seen_ = video_mode_changes();
    }

    ~terminal_backend() override {
        if (!closed_)
            close();
    }

    // Sends the changed cells and the cursor.
    void flush() override {
        if (resized || video_mode_changes() != mode_seen_) {
            resized = 0;
            mode_seen_ = video_mode_changes();
            writer_.invalidate();
        }
        bool on_screen = cursor_x() < screen_cols && cursor_y() < screen_rows;
        std::string out = writer_.update({vram(), cursor_x(), cursor_y(),
                                          cursor_visible() && on_screen, video_mode() == 7});
        write_all(out.data(), out.size());
    }

    // Shows the screen, then waits for bytes until they make a key.
    int read_key() override {
        if (keys_.empty())
            flush();
        while (keys_.empty())
            read_bytes(dec_.pending() ? esc_timeout_ms : -1);
        return take();
    }

    // Reads what is there without waiting.
    bool key_waiting(int *code) override {
        while (keys_.empty() && read_bytes(0)) {
        }
        if (keys_.empty())
            return false;
        if (code)
            *code = keys_.front();
        return true;
    }

    // Drops decoded keys, held bytes and unread input.
    void discard_keys() override {
        keys_.clear();
        dec_.reset();
        tcflush(STDIN_FILENO, TCIFLUSH);
    }

    void beep() override { write_all("\a", 1); }

    // Last screen, cursor back where the program left it, modes restored.
    void close() override {
        closed_ = true;
        flush();
        std::string bye = writer_.leave(std::min(cursor_x(), screen_cols - 1),
                                        std::min(cursor_y(), screen_rows - 1));
        write_all(bye.data(), bye.size());
        raw_active = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
        remove_handlers();
    }

private:
    // One wait of at most timeout ms (-1: for ever) and one read; false
    // when nothing came. The input's end (the terminal gone) ends the
    // program with status 1.
    bool read_bytes(int timeout) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r = poll(&p, 1, timeout);
        if (r < 0) {
            if (errno == EINTR && resized)
                flush();
            return false;
        }
        std::vector<int> got;
        if (r == 0) {
            if (timeout > 0)
                dec_.expire(got);
            keys_.insert(keys_.end(), got.begin(), got.end());
            return false;
        }
        char buf[256];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            return false;
        if (n <= 0) {
            std::fputs("the terminal has gone\n", stderr);
            pc_exit(1);
        }
        dec_.feed(std::string_view(buf, static_cast<size_t>(n)), got);
        keys_.insert(keys_.end(), got.begin(), got.end());
        return true;
    }

    int take() {
        int k = keys_.front();
        keys_.pop_front();
        return k;
    }

    // Handlers for the fatal signals (those not ignored, as in a program
    // started in the background), the window size and std::terminate.
    static void install_handlers() {
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < std::size(fatal_signals); ++i) {
            sigaction(fatal_signals[i], nullptr, &old_actions[i]);
            if (old_actions[i].sa_handler != SIG_IGN)
                sigaction(fatal_signals[i], &sa, nullptr);
        }
        struct sigaction wa {};
        wa.sa_handler = on_resize;
        sigemptyset(&wa.sa_mask);
        sigaction(SIGWINCH, &wa, &old_winch);
        old_terminate = std::set_terminate(on_terminate);
    }

    static void remove_handlers() {
        for (size_t i = 0; i < std::size(fatal_signals); ++i)
            sigaction(fatal_signals[i], &old_actions[i], nullptr);
        sigaction(SIGWINCH, &old_winch, nullptr);
        std::set_terminate(old_terminate);
    }

    vt_writer writer_;
    key_decoder dec_;
    std::deque<int> keys_;
    unsigned mode_seen_ = 0;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<console_backend> make_terminal_backend() {
    return std::make_unique<terminal_backend>();
}

} // namespace pc
