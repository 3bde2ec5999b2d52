// Headless console: keys from a key script, screens written out as text.
// Before every key wait the screen goes out under a header line
// "=== key N ===" (N counts the keys read, from 1); when the console
// closes, the last screen follows under "=== end ===". Notes, such as a
// picture shown, go out as lines "=== text ===" between the screens.
//
// On the process's standard output the text is gathered in a buffer and
// written in large pieces: when the buffer fills, before the program
// reads a key that has not arrived yet (a driver may wait for the screen
// before it types), before a child program runs, before a message on
// standard error, when the console closes, and on the ways out that skip
// the close (exit, std::terminate, the signals INT, TERM, HUP, QUIT and
// ABRT). A terminal as output gets every screen at once. Any other stream
// gets every screen as it is made.
#include "console.h"
#include "console_backend.h"
#include "keyscript.h"
#include "screentext.h"
#include "signals.h"
#include "video.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace pc {

namespace {

constexpr size_t buffer_size = 1 << 16;
constexpr size_t screen_room = 8192; // a header and 25 rows of 80 three-byte glyphs

// Async-signal-safe: writes out what is buffered, once.
void write_out_now() {
    const std::string *b = signal_state.screen_buffer.exchange(nullptr);
    if (b && signal_state.screen_fd >= 0)
        write_all(signal_state.screen_fd, b->data(), b->size());
}

class headless_backend : public console_backend {
public:
    headless_backend(std::istream &script, std::ostream &screen, int script_fd, int screen_fd)
        : script_(script), out_(screen), screen_fd_(screen_fd) {
        struct stat st {};
        script_fd_ = script_fd >= 0 && fstat(script_fd, &st) == 0 && S_ISREG(st.st_mode) ? -1 : script_fd;
        if (screen_fd_ < 0)
            return;
        eager_ = isatty(screen_fd_);
        pending_.reserve(buffer_size);
        install_handlers();
    }

    ~headless_backend() override {
        if (!closed_)
            finish();
    }

    // Before a child program runs: it writes to the same output.
    void flush() override { write_out(); }

    // Writes the screen, then takes the next key; the script's end or a
    // bad name ends the program with status 1.
    int read_key() override {
        ++keys_;
        make_room(screen_room);
        pending_ += "=== key ";
        pending_ += std::to_string(keys_);
        pending_ += " ===\n";
        screens_.append(pending_, vram());
        if (eager_ || screen_fd_ < 0)
            write_out();
        before_reading();
        auto it = script_.next();
        if (it.kind == key_script::item::key)
            return it.code;
        fail(it);
    }

    // A key waits when the script holds one more.
    bool key_waiting(int *code) override {
        before_reading();
        const auto &it = script_.peek();
        if (it.kind != key_script::item::key)
            return false;
        if (code)
            *code = it.code;
        return true;
    }

    void discard_keys() override {}
    void beep() override {}

    // An event line between the screens.
    void note(const std::string &text) override {
        make_room(text.size() + 9);
        pending_ += "=== ";
        pending_ += text;
        pending_ += " ===\n";
        if (eager_ || screen_fd_ < 0)
            write_out();
    }

    void close() override {
        closed_ = true;
        make_room(screen_room);
        pending_ += "=== end ===\n";
        screens_.append(pending_, vram());
        finish();
    }

private:
    // The message on standard error, after the screens, and the end with
    // status 1.
    [[noreturn]] void fail(const key_script::item &it) {
        write_out();
        if (it.kind == key_script::item::end)
            std::fprintf(stderr, "key script ended while a key was awaited (key %d)\n", keys_);
        else
            std::fprintf(stderr, "%s\n", it.message.c_str());
        pc_exit(1);
    }

    // Writes the buffer out unless the text added would still fit.
    void make_room(size_t n) {
        if (pending_.size() + n > buffer_size)
            write_out();
    }

    // A read that would wait for input first lets the screens out.
    void before_reading() {
        if (script_fd_ < 0 || pending_.empty() || script_.looked_ahead())
            return;
        pollfd p{script_fd_, POLLIN, 0};
        if (poll(&p, 1, 0) == 0)
            write_out();
    }

    // Hands the buffer to the output: the stream, or after what the
    // stream holds, straight to the file.
    void write_out() {
        if (pending_.empty())
            return;
        if (screen_fd_ < 0) {
            out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
            out_.flush();
        } else {
            out_.flush();
            write_all(screen_fd_, pending_.data(), pending_.size());
        }
        pending_.clear();
    }

    // The last of the text out and the handlers gone.
    void finish() {
        write_out();
        if (screen_fd_ >= 0)
            remove_handlers();
    }

    // The buffer written out by the fatal-signal clean-up.
    void install_handlers() {
        signal_state.screen_fd = screen_fd_;
        signal_state.screen_buffer = &pending_;
        signal_cleanup_set(cleanup_screen_log, write_out_now);
    }

    static void remove_handlers() {
        signal_cleanup_set(cleanup_screen_log, nullptr);
        signal_state.screen_buffer = nullptr;
        signal_state.screen_fd = -1;
    }

    key_script script_;
    std::ostream &out_;
    int script_fd_ = -1; // the script's file when a read of it may wait
    int screen_fd_;      // the output's file when out_ is standard output
    bool eager_ = false; // every screen out at once
    bool closed_ = false;
    int keys_ = 0;
    std::string pending_;
    screen_text_cache screens_;
};

} // namespace

std::unique_ptr<console_backend> make_headless_backend(std::istream &script, std::ostream &screen,
                                                       int script_fd, int screen_fd) {
    return std::make_unique<headless_backend>(script, screen, script_fd, screen_fd);
}

} // namespace pc
