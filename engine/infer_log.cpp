// The inference trace "infer.log" and the value text its lines carry.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "chain.h"
#include "shellvars.h"

namespace orv {

namespace {

// Size of the value text buffer, its NUL included.
constexpr std::size_t value_text_size = 500;

// Appends "text [CF:conf]" to s without letting s grow beyond what the
// buffer holds (the rest of a long text is cut).
void append_with_conf(std::string &s, const std::string &text, int conf) {
    s.append(text).append(" [CF:").append(std::to_string(conf)).append("]");
    if (s.size() >= value_text_size)
        s.resize(value_text_size - 1);
}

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
    std::string s;
    switch (t.type) {
    case BOOLEAN_TYPE:
        append_with_conf(s, i.bool_val.value == 1 ? "True" : "False", i.bool_val.conf);
        break;
    case INTEGER_TYPE: append_with_conf(s, std::to_string(i.intnum.value), i.intnum.conf); break;
    case DOUBLE_TYPE: append_with_conf(s, fixed6(i.doublenum.value), i.doublenum.conf); break;
    case STRING_TYPE: append_with_conf(s, i.single.value, i.single.conf); break;
    case GROUP_TYPE:
        for (const group_val_list &m : i.group.first_value) {
            if (s.size() >= value_text_size - 1)
                break;
            if (!s.empty())
                s += ",";
            append_with_conf(s, m.value, m.conf);
        }
        break;
    default: break;
    }
    // s is never longer than the buffer holds; as a C text it ends at its first NUL.
    std::memcpy(value_text, s.c_str(), s.size() + 1);
    return value_text;
}

// The engine only appends; the shell opens and closes the file. The trace's
// lines are texts and "%s" conversions: put together here and handed to the
// stream's buffer in one piece, which spares the formatter; a format with
// any other conversion goes through it.
void ri_trace(const char *fmt, ...) {
    std::FILE *f = ri_state.logfile;
    if (f == nullptr)
        return;
    static std::string line; // kept, so that its room is reused
    line.clear();
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    bool texts = true;
    for (const char *p = fmt;;) {
        const char *conv = std::strchr(p, '%');
        if (conv == nullptr) {
            line.append(p);
            break;
        }
        if (conv[1] != 's') {
            texts = false;
            break;
        }
        line.append(p, static_cast<std::size_t>(conv - p));
        const char *text = va_arg(ap, const char *);
        line.append(text != nullptr ? text : "(null)");
        p = conv + 2;
    }
    if (texts)
        std::fwrite(line.data(), 1, line.size(), f);
    else
        std::vfprintf(f, fmt, again);
    va_end(again);
    va_end(ap);
}

} // namespace orv
