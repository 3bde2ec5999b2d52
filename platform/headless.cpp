// Headless console: keys from a key script, screens written out as text.
// Before every key wait the screen goes out under a header line
// "=== key N ===" (N counts the keys read, from 1); when the console
// closes, the last screen follows under "=== end ===". Notes, such as a
// picture shown, go out as lines "=== text ===" between the screens.
//
// On the process's standard output the text is gathered in a buffer and
// written in large pieces: whole blocks of the file, each ending where a
// block of 256 KB ends (pages the file system takes whole), as the text
// reaches them; all of it before the program
// reads a key that has not arrived yet (a driver may wait for the screen
// before it types), before a child program runs, before a message on
// standard error, when the console closes, and on the ways out that skip
// the close (exit, std::terminate, the signals INT, TERM, HUP, QUIT and
// ABRT). A terminal as output gets every screen at once. Any other stream
// gets every screen as it is made. The text is put together in the buffer
// it is written from (see screen_text_cache), and the fatal signals wait
// while a piece is written and taken out of it, so that their clean-up
// writes what is not out, once.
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
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace pc {

namespace {

constexpr size_t block_size = 1 << 18;
constexpr size_t heading_room = 32; // "=== key N ===\n"

// Async-signal-safe: writes out what is buffered, once.
void write_out_now() {
    const char *text = signal_state.screen_text.exchange(nullptr);
    if (text && signal_state.screen_fd >= 0)
        write_all(signal_state.screen_fd, text, signal_state.screen_size.load());
}

class headless_backend : public console_backend {
public:
    headless_backend(std::istream &script, std::ostream &screen, int script_fd, int screen_fd)
        : script_(script), out_(screen), screen_fd_(screen_fd),
          text_(screen_fd >= 0 ? block_size + 2 * (heading_room + screen_text_cache::screen_room) : 0) {
        struct stat st {};
        script_fd_ = script_fd >= 0 && fstat(script_fd, &st) == 0 && S_ISREG(st.st_mode) ? -1 : script_fd;
        if (screen_fd_ < 0)
            return;
        eager_ = isatty(screen_fd_);
        off_t at = lseek(screen_fd_, 0, SEEK_CUR);
        written_ = at > 0 ? static_cast<size_t>(at) : 0;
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
        char heading[heading_room] = "=== key ";
        char *p = std::to_chars(heading + 8, heading + sizeof heading - 5, keys_).ptr;
        std::memcpy(p, " ===\n", 5);
        make_room(heading_room + screen_text_cache::screen_room);
        text_.add(heading, static_cast<size_t>(p + 5 - heading));
        text_.add_screen(vram_cells(), take_changed_rows());
        added();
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
        text_.add("=== ", 4);
        text_.add(text.data(), text.size());
        text_.add(" ===\n", 5);
        added();
    }

    void close() override {
        closed_ = true;
        make_room(heading_room + screen_text_cache::screen_room);
        text_.add("=== end ===\n", 12);
        text_.add_screen(vram_cells(), take_changed_rows());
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

    // Lets the text added out: at once, or the blocks it completes.
    void added() {
        publish();
        if (eager_ || screen_fd_ < 0)
            write_out();
        else
            write_blocks();
    }

    // Room for n bytes more in place: the text kept moves to the front of
    // the buffer (less than a block and two screens: the buffer has room
    // for a block and five), so the writes still end on block ends; the
    // buffer grows only for a note longer than that room.
    void make_room(size_t n) {
        if (text_.fits(n))
            return;
        fatal_signals_held held;
        text_.make_room(n);
        publish();
    }

    // A read that would wait for input first lets the screens out, and
    // what the output stream holds (the script is not read through the
    // input stream, whose reads would flush it).
    void before_reading() {
        if (script_fd_ < 0 || script_.looked_ahead())
            return;
        if (text_.size() == 0) {
            out_.flush();
            return;
        }
        pollfd p{script_fd_, POLLIN, 0};
        if (poll(&p, 1, 0) == 0)
            write_out();
    }

    // The text not written yet, for the fatal-signal clean-up.
    void publish() {
        if (screen_fd_ < 0)
            return;
        signal_state.screen_size.store(text_.size(), std::memory_order_release);
        signal_state.screen_text.store(text_.data(), std::memory_order_release);
    }

    // Writes n bytes of the text out, straight to the file after what the
    // stream holds, and takes them out of the buffer.
    void write_text(size_t n) {
        fatal_signals_held held;
        out_.flush();
        write_all(screen_fd_, text_.data(), n);
        written_ += n;
        text_.take_out(n);
        publish();
    }

    // Hands the buffer to the output: the stream, or the file.
    void write_out() {
        size_t n = text_.size();
        if (n == 0)
            return;
        if (screen_fd_ < 0) {
            out_.write(text_.data(), static_cast<std::streamsize>(n));
            out_.flush();
            text_.take_out(n);
        } else {
            write_text(n);
        }
    }

    // Writes the buffer up to the last block end it reaches, and keeps
    // the rest (less than a screen).
    void write_blocks() {
        size_t end = written_ + text_.size(), upto = end - end % block_size;
        if (upto > written_)
            write_text(upto - written_);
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
        publish();
        signal_cleanup_set(cleanup_screen_log, write_out_now);
    }

    static void remove_handlers() {
        signal_cleanup_set(cleanup_screen_log, nullptr);
        signal_state.screen_text = nullptr;
        signal_state.screen_size = 0;
        signal_state.screen_fd = -1;
    }

    key_script script_;
    std::ostream &out_;
    int script_fd_ = -1; // the script's file when a read of it may wait
    int screen_fd_;      // the output's file when out_ is standard output
    bool eager_ = false; // every screen out at once
    bool closed_ = false;
    int keys_ = 0;
    size_t written_ = 0; // the output's position, as far as the text written here moved it
    screen_text_cache text_;
};

} // namespace

std::unique_ptr<console_backend> make_headless_backend(std::istream &script, std::ostream &screen,
                                                       int script_fd, int screen_fd) {
    return std::make_unique<headless_backend>(script, screen, script_fd, screen_fd);
}

} // namespace pc
