// Variable accessors, value texts and the trace writer.
#include "chain.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "execrul.h"
#include "shellvars.h"

namespace orv {

var_type *ri_get_variable_pointer(unsigned v) { return &variable_by_number(v); }

const char *ri_get_variable_name(unsigned v) { return variable_by_number(v).name.c_str(); }

namespace {

// One value with its confidence, "%s [CF:%d]" and the like.
std::string with_conf(const std::string &text, int conf) {
    return text + " [CF:" + std::to_string(conf) + "]";
}

// A number formatted as printf's "%lf" does.
std::string fixed6(double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%lf", d);
    return buf;
}

} // namespace

// Texts longer than the 500-byte buffer are cut.
const char *ri_get_variable_value(unsigned v) {
    static char value_text[500];
    const var_type &t = variable_by_number(v);
    const var_info_type &i = t.info;
    std::string s;
    switch (t.type) {
    case BOOLEAN_TYPE: s = with_conf(i.bool_val.value == 1 ? "True" : "False", i.bool_val.conf); break;
    case INTEGER_TYPE: s = with_conf(std::to_string(i.intnum.value), i.intnum.conf); break;
    case DOUBLE_TYPE: s = with_conf(fixed6(i.doublenum.value), i.doublenum.conf); break;
    case STRING_TYPE: s = with_conf(i.single.value, i.single.conf); break;
    case GROUP_TYPE:
        for (const group_val_list &m : i.group.first_value)
            s += (s.empty() ? "" : ",") + with_conf(m.value, m.conf);
        break;
    default: break;
    }
    std::snprintf(value_text, sizeof value_text, "%s", s.c_str());
    return value_text;
}

void ri_trace(const char *fmt, ...) {
    if (logfile == nullptr)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(logfile, fmt, ap);
    va_end(ap);
}

} // namespace orv
