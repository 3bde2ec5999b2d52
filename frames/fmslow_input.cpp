// The dialogue that asks the user for a frame value a rule needs and that
// is missing: a prompt in the Output window, the answer read in the Input
// window, and the answer inserted where it was looked for.
#include <cstdio>

#include "fms.h"
#include "fms_host.h"
#include "fmslow.h"

namespace orv {

namespace {

void prompt(const fms_host &host, const char *kind, const std::string &frame, const std::string &attr) {
    if (host.output)
        host.output(std::string("Input frame value(") + kind + "): " + frame + "." + attr + "\n");
}

// Asks until the line scans as a number ("%lf"), beeping at each miss.
double ask_double(const fms_host &host, const std::string &frame, const std::string &attr) {
    for (;;) {
        prompt(host, "DBL", frame, attr);
        std::string line = host.read_line();
        double d;
        if (std::sscanf(line.c_str(), "%lf", &d) == 1)
            return d;
        if (host.beep)
            host.beep();
    }
}

} // namespace

int fmslow_force_user_input(const std::string &frame_name, const std::string &attr_name, FMS_ATTR *attr,
                            int position, fms_value_buffer &result) {
    const fms_host &host = fms_current_host();
    int type = attr->type;
    if (type == FMS_FLOAT)
        return -1;
    if (type < FMS_INTEGER || type > FMS_STRING)
        return type;
    if (!host.read_line || !host.read_integer)
        return -1;
    if (type == FMS_INTEGER) {
        prompt(host, "INT", frame_name, attr_name);
        result = fms_int_value(static_cast<std::int16_t>(host.read_integer()));
    } else if (type == FMS_DOUBLE) {
        result = fms_double_value(ask_double(host, frame_name, attr_name));
    } else {
        prompt(host, "STR", frame_name, attr_name);
        result = fms_string_value(host.read_line());
    }
    fms_insert_val(frame_name, attr_name, result, position);
    return type;
}

} // namespace orv
