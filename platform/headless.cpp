// Headless console: keys from a key script, screens written out as text.
// Before every key wait the screen goes out under a header line
// "=== key N ===" (N counts the keys read, from 1); when the console
// closes, the last screen follows under "=== end ===". Notes, such as a
// picture shown, go out as lines "=== text ===" between the screens.
#include "console.h"
#include "console_backend.h"
#include "keyscript.h"
#include "screentext.h"
#include "video.h"

#include <cstdio>
#include <ostream>

namespace pc {

namespace {

class headless_backend : public console_backend {
public:
    headless_backend(std::istream &script, std::ostream &screen) : script_(script), out_(screen) {}

    void flush() override {}

    // Writes the screen, then takes the next key; the script's end or a
    // bad name ends the program with status 1.
    int read_key() override {
        ++keys_;
        out_ << "=== key " << keys_ << " ===\n" << screen_text(vram());
        out_.flush();
        auto it = script_.next();
        if (it.kind == key_script::item::key)
            return it.code;
        fail(it);
    }

    // A key waits when the script holds one more.
    bool key_waiting(int *code) override {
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
        out_ << "=== " << text << " ===\n";
        out_.flush();
    }

    void close() override {
        out_ << "=== end ===\n" << screen_text(vram());
        out_.flush();
    }

private:
    // The message on standard error and the end with status 1.
    [[noreturn]] void fail(const key_script::item &it) {
        if (it.kind == key_script::item::end)
            std::fprintf(stderr, "key script ended while a key was awaited (key %d)\n", keys_);
        else
            std::fprintf(stderr, "%s\n", it.message.c_str());
        pc_exit(1);
    }

    key_script script_;
    std::ostream &out_;
    int keys_ = 0;
};

} // namespace

std::unique_ptr<console_backend> make_headless_backend(std::istream &script, std::ostream &screen) {
    return std::make_unique<headless_backend>(script, screen);
}

} // namespace pc
