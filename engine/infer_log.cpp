// The inference trace "infer.log" and the value text its lines carry.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "shellvars.h"

namespace orv {

namespace {

// Size of the value text buffer, its NUL included.
constexpr std::size_t value_text_size = 500;

// A text built in a fixed buffer that keeps at most value_text_size - 1
// characters: whatever goes beyond is cut.
class capped_text {
public:
    explicit capped_text(char *buf) : buf_(buf) {}
    std::size_t size() const { return len_; }
    bool full() const { return len_ >= value_text_size - 1; }
    void append(const char *p, std::size_t n) {
        n = std::min(n, value_text_size - 1 - len_);
        std::memcpy(buf_ + len_, p, n);
        len_ += n;
    }
    void append(const std::string &t) { append(t.data(), t.size()); }
    void append(const char *t) { append(t, std::strlen(t)); }
    void append_int(int v) {
        char digits[16];
        auto r = std::to_chars(digits, digits + sizeof digits, v);
        append(digits, static_cast<std::size_t>(r.ptr - digits));
    }
    // "text [CF:conf]".
    template <class Text> void append_with_conf(const Text &text, int conf) {
        append(text);
        append(" [CF:", 5);
        append_int(conf);
        append("]", 1);
    }
    const char *finish() {
        buf_[len_] = '\0';
        return buf_;
    }

private:
    char *buf_;
    std::size_t len_ = 0;
};

// A trace line put together piece by piece in room that is kept.
class trace_line {
public:
    void clear() { len_ = 0; }
    void append(const char *p, std::size_t n) {
        if (room_.size() - len_ < n)
            grow(n);
        std::memcpy(room_.data() + len_, p, n);
        len_ += n;
    }
    const char *data() const { return room_.data(); }
    std::size_t size() const { return len_; }

private:
    [[gnu::noinline]] void grow(std::size_t n) { room_.resize(std::max(2 * room_.size(), len_ + n)); }

    std::vector<char> room_ = std::vector<char>(256);
    std::size_t len_ = 0;
};

// A number formatted as printf's "%lf" does.
std::string fixed6(double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%lf", d);
    return buf;
}

} // namespace

// The text is cut at 499 characters, so a GROUP with many long members
// never runs past the buffer.
const char *ri_get_variable_value(unsigned v) {
    static char value_text[value_text_size];
    const var_type &t = *ri_get_variable_pointer(v);
    const var_info_type &i = t.info;
    capped_text s(value_text);
    switch (t.type) {
    case BOOLEAN_TYPE: s.append_with_conf(i.bool_val.value == 1 ? "True" : "False", i.bool_val.conf); break;
    case INTEGER_TYPE: s.append_with_conf(std::to_string(i.intnum.value), i.intnum.conf); break;
    case DOUBLE_TYPE: s.append_with_conf(fixed6(i.doublenum.value), i.doublenum.conf); break;
    case STRING_TYPE: s.append_with_conf(i.single.value, i.single.conf); break;
    case GROUP_TYPE:
        for (const group_val_list &m : i.group.first_value) {
            if (s.full())
                break;
            if (s.size() != 0)
                s.append(",", 1);
            s.append_with_conf(m.value, m.conf);
        }
        break;
    default: break;
    }
    // As a C text the value ends at its first NUL.
    return s.finish();
}

// The engine only appends; the shell opens and closes the file. The trace's
// lines are texts and "%s" conversions: put together here and handed to the
// stream's buffer in one piece, which spares the formatter; a format with
// any other conversion goes through it. Only the engine's thread writes the
// trace, so the stream is written without its lock.
void ri_trace(const char *fmt, ...) {
    std::FILE *f = ri_state.logfile;
    if (f == nullptr)
        return;
    static trace_line line; // kept, so that its room is reused
    line.clear();
    va_list ap;
    va_start(ap, fmt);
    bool texts = true;
    for (const char *p = fmt;;) {
        const char *conv = std::strchr(p, '%');
        if (conv == nullptr) {
            line.append(p, std::strlen(p));
            break;
        }
        if (conv[1] != 's') {
            texts = false;
            break;
        }
        line.append(p, static_cast<std::size_t>(conv - p));
        const char *text = va_arg(ap, const char *);
        if (text == nullptr)
            text = "(null)";
        line.append(text, std::strlen(text));
        p = conv + 2;
    }
    va_end(ap);
    if (texts) {
        fwrite_unlocked(line.data(), 1, line.size(), f);
        return;
    }
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
}

} // namespace orv
