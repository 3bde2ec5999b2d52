// Terminal console: raw mode on standard input, VT output on standard
// output. The terminal is handed back on every way out: pc_close, the
// backend's destruction at exit, and through the fatal-signal clean-up
// (signals.h) std::terminate and the signals INT, TERM, HUP, QUIT and ABRT
// (after which the signal takes its course).
// A terminal that shrinks below 80 x 25 while the program runs shows a
// notice instead of the screen, and no key is taken until it is large
// enough again and the whole screen has been repainted; what is typed
// meanwhile stays in the input.
#include "console.h"
#include "console_backend.h"
#include "keydecode.h"
#include "platform_state.h"
#include "signals.h"
#include "termsize.h"
#include "video.h"
#include "vtwriter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pc {

namespace {

constexpr int esc_timeout_ms = 100; // a lone Esc is a key after this

// Plain attributes, autowrap on, cursor shown, below the screen.
constexpr char signal_restore[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";

// Async-signal-safe: puts the terminal back and forgets that it was raw.
void restore_now() {
    if (!signal_state.raw_active)
        return;
    signal_state.raw_active = 0;
    write_all(STDOUT_FILENO, signal_restore, sizeof signal_restore - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &signal_state.saved_modes);
}

// A window size change: noted, and the wait in progress woken.
extern "C" void on_resize(int) {
    int saved = errno;
    signal_state.resized = 1;
    if (signal_state.wake_pipe[1] >= 0)
        (void)!::write(signal_state.wake_pipe[1], "w", 1);
    errno = saved;
}

// The wake-up pipe and the size-change handler that writes it, made once
// per process and kept: the pipe non-blocking and closed in children.
void open_wake_pipe() {
    int fds[2];
    if (signal_state.wake_pipe[0] < 0 && pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        signal_state.wake_pipe[0] = fds[0];
        signal_state.wake_pipe[1] = fds[1];
    }
    struct sigaction wa {};
    sigaction(SIGWINCH, nullptr, &wa);
    if (wa.sa_handler == on_resize)
        return;
    wa = {};
    wa.sa_handler = on_resize;
    sigemptyset(&wa.sa_mask);
    sigaction(SIGWINCH, &wa, nullptr);
}

// Empties the wake-up pipe.
void drain_wake_pipe() {
    char buf[64];
    while (signal_state.wake_pipe[0] >= 0 && ::read(signal_state.wake_pipe[0], buf, sizeof buf) > 0) {
    }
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

// The terminal's columns and rows, or nothing when it does not say.
std::optional<winsize> terminal_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
        return std::nullopt;
    return ws;
}

// True when the terminal is known to be smaller than the screen.
bool too_small(const std::optional<winsize> &ws) {
    return ws && !term_size_fits(ws->ws_col, ws->ws_row);
}

// Ends with status 1 unless the terminal holds 80 x 25 (an unknown size
// is taken to fit).
void check_size() {
    auto ws = terminal_size();
    if (!too_small(ws))
        return;
    std::fputs(term_too_small_message(ws->ws_col, ws->ws_row).c_str(), stderr);
    pc_exit(1);
}

class terminal_backend : public console_backend {
public:
    // Checks the size, then enters raw mode with the handlers in place.
    // Only the first terminal console of a run is refused for its size;
    // one opened again after a child program shows the notice instead.
    terminal_backend() {
        bool &opened_before = platform().console.terminal_opened_before;
        if (!opened_before)
            check_size();
        termios modes;
        if (tcgetattr(STDIN_FILENO, &modes) != 0) {
            std::fprintf(stderr, "cannot read the terminal's settings: %s\n", std::strerror(errno));
            pc_exit(1);
        }
        opened_before = true;
        open_wake_pipe();
        signal_state.saved_modes = modes; // before raw_active lets the clean-up read them
        signal_cleanup_set(cleanup_terminal, restore_now);
        termios raw = raw_modes(modes);
        signal_state.raw_active = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
        mode_seen_ = video_mode_changes();
        signal_state.resized = 1; // the first flush looks at the size
    }

    ~terminal_backend() override {
        if (!closed_)
            close();
    }

    // Sends the changed cells and the cursor in one write; nothing while
    // the terminal is too small.
    void flush() override {
        out_.clear();
        update(out_);
        write_all(STDOUT_FILENO, out_.data(), out_.size());
    }

    // Shows the screen, then waits for bytes until they make a key. While
    // the terminal is too small it waits for the next size change instead,
    // leaving the input unread.
    int read_key() override {
        for (;;) {
            check_resize();
            if (small_) {
                wait_readable(-1, false);
                continue;
            }
            if (!keys_.empty())
                return take();
            flush();
            read_bytes(dec_.pending() ? esc_timeout_ms : -1);
        }
    }

    // Reads what is there without waiting.
    bool key_waiting(int *code) override {
        check_resize();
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

    void beep() override { write_all(STDOUT_FILENO, "\a", 1); }

    // Last screen, cursor back where the program left it, modes restored.
    // A terminal too small for the last screen is left cleared, the cursor
    // at its top left corner.
    void close() override {
        closed_ = true;
        out_.clear();
        update(out_);
        if (small_) {
            out_ += "\x1b[0m\x1b[2J";
            writer_.leave(out_, 0, 0);
        } else {
            writer_.leave(out_, std::min(cursor_x(), screen_cols - 1), std::min(cursor_y(), screen_rows - 1));
        }
        write_all(STDOUT_FILENO, out_.data(), out_.size());
        signal_state.raw_active = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &signal_state.saved_modes);
        signal_cleanup_set(cleanup_terminal, nullptr);
    }

private:
    // Appends the changed cells and the cursor to out.
    void update(std::string &out) {
        if (signal_state.resized)
            take_resize();
        if (small_)
            return;
        if (video_mode_changes() != mode_seen_) {
            mode_seen_ = video_mode_changes();
            writer_.invalidate();
        }
        bool on_screen = cursor_x() < screen_cols && cursor_y() < screen_rows;
        writer_.update(out, {vram(), cursor_x(), cursor_y(), cursor_visible() && on_screen, video_mode() == 7});
    }

    // Reads the new size: too small, the notice replaces the screen;
    // large enough, the next flush repaints everything.
    void take_resize() {
        signal_state.resized = 0;
        drain_wake_pipe();
        auto ws = terminal_size();
        small_ = too_small(ws);
        writer_.invalidate();
        if (!small_)
            return;
        std::string notice = vt_notice(term_small_notice(ws->ws_col, ws->ws_row), ws->ws_col, ws->ws_row);
        write_all(STDOUT_FILENO, notice.data(), notice.size());
    }

    // After a size change: the notice, or the whole screen at once, so no
    // key is handled before the screen is back.
    void check_resize() {
        if (!signal_state.resized)
            return;
        take_resize();
        if (!small_)
            flush();
    }

    // Waits at most timeout ms (-1: for ever) for a size change and, when
    // with_input, for input. True when input can be read; false on the
    // timeout, a size change or an interruption.
    bool wait_readable(int timeout, bool with_input) {
        pollfd p[2] = {{signal_state.wake_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        int r = poll(p, with_input ? 2 : 1, timeout);
        return r > 0 && with_input && p[1].revents != 0;
    }

    // One wait of at most timeout ms (-1: for ever) and one read; false
    // when nothing came. A lone Esc becomes a key when the wait times out.
    // The input's end (the terminal gone) ends the program with status 1.
    bool read_bytes(int timeout) {
        std::vector<int> got;
        if (!wait_readable(timeout, true)) {
            if (timeout > 0 && !signal_state.resized) {
                dec_.expire(got);
                keys_.insert(keys_.end(), got.begin(), got.end());
            }
            return false;
        }
        char buf[256];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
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

    vt_writer writer_;
    std::string out_; // the bytes of one flush, kept for its capacity
    key_decoder dec_;
    std::deque<int> keys_;
    unsigned mode_seen_ = 0;
    bool closed_ = false;
    bool small_ = false; // the notice is shown instead of the screen
};

} // namespace

std::unique_ptr<console_backend> make_terminal_backend() {
    return std::make_unique<terminal_backend>();
}

} // namespace pc
