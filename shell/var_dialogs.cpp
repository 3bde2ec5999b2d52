// The dialogs on one variable. Each asks for the variable's name in the
// dialog window orvmsg and an Input window below it, refusing names that
// are no variable of the loaded rule base, and removes what it opened on
// every way out, Esc included.
#include "var_dialogs.h"
#include "shell_state.h"
#include "screen_state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ask_value.h"
#include "chain.h"
#include "command_codes.h"
#include "console.h"
#include "control.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "watches.h"
#include "window_io.h"

namespace orv {

namespace {

// What asking for a variable shows, by command.
struct ask_text {
    int code;
    const char *title;
    bool beeps;
    const char *invalid;
};

constexpr const char *invalid_bang = "\n                Invalid identifier! Press any key...\n";
constexpr const char *invalid_dot = "\n                Invalid identifier. Press any key...\n";

constexpr ask_text ask_texts[] = {
    {CMD_CLEAR, "Set CLEAR flag", true, invalid_bang},
    {CMD_HIDE, "Set HIDE flag", true, invalid_bang},
    {CMD_VOLUNTEER, "Set VOLUNTEER flag", true, invalid_bang},
    {CMD_OVERRIDE, "Set OVERRIDABLE flag", true, invalid_bang},
    {CMD_DEFINE, "Define Variable", true, invalid_dot},
    {CMD_UNDEFINE, "Undefine Variable", false, invalid_bang},
    {CMD_EXPAND, "Expand Variable", false, invalid_dot},
    {CMD_SHOW, "Show Variable", true, invalid_dot},
    {CMD_ADD_WATCH, "Watch Variable", false, invalid_dot},
};

const ask_text *ask_text_of(int code) {
    for (const ask_text &a : ask_texts)
        if (a.code == code)
            return &a;
    return nullptr;
}

// Removes the window w when it is open and forgets it.
void remove(wptr &w) {
    if (w != nullptr)
        rmvwindow(w);
    w = nullptr;
}

int wait_key() {
    int k = 0;
    getkey(k);
    return k;
}

// Asks for a variable's name until one of the loaded rule base is typed.
// Found: the Input window is removed and orvmsg stays open for the
// command. Cancelled (Esc, or Enter as the first key): null, and both
// windows are gone.
var_type *ask_for_variable(const ask_text &a) {
    wptr input = nullptr;
    popupwindow(-1, 5, 70, 4, a.title, overlap, &scr_state.invcolors, sh_state.orvmsg);
    popupwindow(-1, 9, 70, 3, "Input", overlap, &scr_state.invcolors, input);
    for (;;) {
        const char *line = wgets(input, 1);
        if (line == nullptr)
            break;
        if (var_type *v = get_var_pointer(line)) {
            remove(input);
            return v;
        }
        if (a.beeps)
            beep();
        wprintf(sh_state.orvmsg, "%s", a.invalid);
        wait_key();
        clear_window(sh_state.orvmsg);
        pc::discard_keys();
    }
    remove(input);
    remove(sh_state.orvmsg);
    return nullptr;
}

// ---- Flag dialogs --------------------------------------------------------

struct flag_text {
    int code;
    const char *when_set, *question_set, *when_not_set, *question_not_set;
};

constexpr flag_text flag_texts[] = {
    {CMD_CLEAR, "             Variable has previousely been set to CLEAR\n",
     "                     Remove the CLEAR flag ? (Y/N)",
     "           Variable has previousely NOT been set to Clear\n",
     "                      Set the CLEAR flag ? (Y/N)"},
    {CMD_HIDE, "             Variable has previousely been set to HIDE\n",
     "                    Remove the HIDE flag ? (Y/N)",
     "            Variable has previousely NOT been set to Hide\n",
     "                      Set the HIDE flag ? (Y/N)"},
    {CMD_VOLUNTEER, "             Variable has previousely been set as VOLUNTEERABLE\n",
     "                     Remove the VOLUNTEERABLE flag ? (Y/N)",
     "           Variable has previousely NOT been set as VOLUNTEERABLE\n",
     "                      Set the VOLUNTEERABLE flag ? (Y/N)"},
    {CMD_OVERRIDE, "             Variable has previousely been set as OVERRIDABLE\n",
     "                     Remove the OVERRIDABLE flag ? (Y/N)",
     "           Variable has previousely NOT been set to OVERRIDABLE\n",
     "                      Set the OVERRIDABLE flag ? (Y/N)"},
};

bool flag_of(const var_type &v, int code) {
    switch (code) {
    case CMD_CLEAR: return v.clear;
    case CMD_HIDE: return v.hide;
    case CMD_VOLUNTEER: return v.volunteerable;
    default: return v.overridable;
    }
}

void set_flag(var_type &v, int code, bool on) {
    switch (code) {
    case CMD_CLEAR: v.clear = on; break;
    case CMD_HIDE: v.hide = on; break;
    case CMD_VOLUNTEER: v.volunteerable = on; break;
    default: v.overridable = on; break;
    }
}

// Tells whether the flag is set and asks to change it; y or Y changes it,
// n, N and Esc leave it.
void flag_dialog(int code, var_type &v) {
    const flag_text *t = nullptr;
    for (const flag_text &f : flag_texts)
        if (f.code == code)
            t = &f;
    bool on = flag_of(v, code);
    clear_window(sh_state.orvmsg);
    wprintf(sh_state.orvmsg, "%s", on ? t->when_set : t->when_not_set);
    wprintf(sh_state.orvmsg, "%s", on ? t->question_set : t->question_not_set);
    for (;;) {
        int k = wait_key();
        if (k == 'y' || k == 'Y') {
            set_flag(v, code, !on);
            break;
        }
        if (k == 'n' || k == 'N' || k == 27)
            break;
        pc::discard_keys();
    }
    remove(sh_state.orvmsg);
}

// ---- Define and Show -----------------------------------------------------

// Why a typed value was not taken.
enum class typed { ok, invalid, out_of_range };

void skip_blanks(const char *&p) {
    while (*p == ' ' || *p == '\t')
        ++p;
}

// An integer at p, as "%d" reads one (leading blanks, a sign, digits);
// out_of_range when it does not fit `long`'s bounds lo..hi.
typed read_integer(const char *&p, long lo, long hi, long &n) {
    skip_blanks(p);
    char *end = nullptr;
    errno = 0;
    long long value = std::strtoll(p, &end, 10);
    if (end == p)
        return typed::invalid;
    p = end;
    if (errno == ERANGE || value < lo || value > hi)
        return typed::out_of_range;
    n = static_cast<long>(value);
    return typed::ok;
}

// A number at p as "%lf" reads one; out_of_range when it overflows.
typed read_double(const char *&p, double &d) {
    skip_blanks(p);
    char *end = nullptr;
    errno = 0;
    double value = std::strtod(p, &end);
    if (end == p)
        return typed::invalid;
    p = end;
    if (errno == ERANGE && std::fabs(value) == HUGE_VAL)
        return typed::out_of_range;
    d = value;
    return typed::ok;
}

// " [conf" after a value: optional blanks, "[" and a number; the number
// is cut to 0..100. A number beyond an int is out of range.
typed read_conf(const char *&p, int &conf) {
    skip_blanks(p);
    if (*p != '[')
        return typed::invalid;
    ++p;
    long n = 0;
    typed t = read_integer(p, -2147483647L - 1, 2147483647L, n);
    if (t == typed::ok)
        conf = static_cast<int>(n < 0 ? 0 : n > 100 ? 100 : n);
    return t;
}

// A value line: "TRUE [conf]" for a BOOLEAN.
typed parse_boolean(const char *line, int &conf) {
    if (std::strncmp(line, "TRUE", 4) != 0)
        return typed::invalid;
    const char *p = line + 4;
    return read_conf(p, conf);
}

// A value line "value [conf]" for an INTEGER (16 bits, and in its range
// when it has one) or a DOUBLE (in its range when it has one).
typed parse_number(const var_type &v, const char *line, double &value, int &conf) {
    const char *p = line;
    typed t;
    if (v.type == INTEGER_TYPE) {
        long n = 0;
        t = read_integer(p, -32768, 32767, n);
        value = static_cast<double>(n);
    } else {
        t = read_double(p, value);
    }
    if (t == typed::invalid)
        return t;
    typed c = read_conf(p, conf);
    if (c != typed::ok)
        return c;
    if (t != typed::ok)
        return t;
    bool ranged = v.low != -1.0 && v.high != -1.0;
    if (ranged && !(v.low <= value && value <= v.high))
        return typed::out_of_range;
    return typed::ok;
}

// A STRING's value line: the text before the first "[" as typed, then
// "[conf".
typed parse_string(const char *line, std::string &text, int &conf) {
    const char *open = std::strchr(line, '[');
    if (open == nullptr)
        return typed::invalid;
    const char *p = open + 1;
    long n = 0;
    typed t = read_integer(p, -2147483647L - 1, 2147483647L, n);
    if (t != typed::ok)
        return t;
    conf = static_cast<int>(n < 0 ? 0 : n > 100 ? 100 : n);
    text.assign(line, open);
    return typed::ok;
}

// Reads value lines until one is taken; Esc is ignored there and an empty
// line is invalid. Stores the value and returns the confirmation text.
std::string read_new_value(var_type &v, wptr input) {
    for (;;) {
        const char *got = wgets(input, 0);
        std::string line = got != nullptr ? got : "";
        pc::discard_keys();
        int conf = 0;
        if (v.type == STRING_TYPE) {
            std::string text;
            if (parse_string(line.c_str(), text, conf) == typed::ok) {
                v.info.single.value = text;
                v.info.single.conf = static_cast<std::uint8_t>(conf);
                return text + "[" + std::to_string(conf) + "]";
            }
            beep();
            continue;
        }
        typed t;
        double value = 0;
        if (v.type == BOOLEAN_TYPE)
            t = parse_boolean(line.c_str(), conf);
        else
            t = parse_number(v, line.c_str(), value, conf);
        if (t == typed::invalid) {
            wprintf(sh_state.orvmsg, "Invalid input. Try again\n");
            continue;
        }
        if (t == typed::out_of_range) {
            wprintf(sh_state.orvmsg, "Out of range. Try again\n");
            continue;
        }
        const std::string bracket = "[" + std::to_string(conf) + "]";
        if (v.type == BOOLEAN_TYPE) {
            v.info.bool_val.value = 1;
            v.info.bool_val.conf = static_cast<std::uint8_t>(conf);
            return "TRUE " + bracket;
        }
        if (v.type == INTEGER_TYPE) {
            v.info.intnum.value = static_cast<std::int16_t>(value);
            v.info.intnum.conf = static_cast<std::uint8_t>(conf);
            return std::to_string(v.info.intnum.value) + " " + bracket;
        }
        v.info.doublenum.value = value;
        v.info.doublenum.conf = static_cast<std::uint8_t>(conf);
        char text[330]; // "%lf " of the largest double and its sign
        std::snprintf(text, sizeof text, "%lf ", value);
        return text + bracket;
    }
}

// The type line, the current value and, in mode 1, how to enter a new one.
void print_variable(const var_type &v, int mode) {
    static const char *const no_value = "No value at present\n\n";
    const char *how = "Enter new value exactly as follows: var_value [conf_value]\n";
    switch (v.type) {
    case BOOLEAN_TYPE:
        wprintf(sh_state.orvmsg, "Type         : Boolean\n");
        if (v.defined)
            wprintf(sh_state.orvmsg, "Current value: TRUE [CF=%d]\n\n", v.info.bool_val.conf);
        else
            wprintf(sh_state.orvmsg, "%s", no_value);
        how = "Enter new value exactly as follows: TRUE [conf_value]\n";
        break;
    case INTEGER_TYPE:
        wprintf(sh_state.orvmsg, "Type         : Integer\n");
        if (v.defined)
            wprintf(sh_state.orvmsg, "Current value: %d [CF=%d]\n\n", v.info.intnum.value, v.info.intnum.conf);
        else
            wprintf(sh_state.orvmsg, "%s", no_value);
        break;
    case DOUBLE_TYPE:
        wprintf(sh_state.orvmsg, "Type         : Double\n");
        if (v.defined)
            wprintf(sh_state.orvmsg, "Current value: %lf [CF=%d]\n\n", v.info.doublenum.value,
                    v.info.doublenum.conf);
        else
            wprintf(sh_state.orvmsg, "%s", no_value);
        break;
    default: // STRING
        wprintf(sh_state.orvmsg, "Type         : String\n");
        if (v.defined)
            wprintf(sh_state.orvmsg, "Current value: %s [CF=%d]\n\n", v.info.single.value.c_str(),
                    v.info.single.conf);
        else
            wprintf(sh_state.orvmsg, "%s", no_value);
        break;
    }
    if (mode != 1)
        return;
    wprintf(sh_state.orvmsg, "%s", how);
    if ((v.type == INTEGER_TYPE || v.type == DOUBLE_TYPE) && v.low != -1.0 && v.high != -1.0)
        wprintf(sh_state.orvmsg, "Allowable range[%lf,%lf]\n", v.low, v.high);
}

} // namespace

void redefine_variable(var_type *var, int mode) {
    wptr input = nullptr;
    popupwindow(-1, 5, 70, 10, mode == 1 ? "Define Variable" : "Show Variable", overlap, &scr_state.defcolors,
                sh_state.orvmsg);
    if (mode == 1)
        popupwindow(-1, 15, 70, 3, "Input", overlap, &scr_state.defcolors, input);
    wprintf(sh_state.orvmsg, "\nName         : %s\n", var->name.c_str());
    if (var->type == GROUP_TYPE) {
        wprintf(sh_state.orvmsg, "Group variables not implemented");
        remove(input);
    } else {
        print_variable(*var, mode);
        if (mode == 1) {
            if (var->type == STRING_TYPE && var->defined)
                var->info.single.value.clear(); // the old text goes at once
            std::string confirmation = read_new_value(*var, input);
            var->defined = 1;
            var->explain_flag = EXPLAIN_GIVEN;
            remove(input);
            clear_window(sh_state.orvmsg);
            wprintf(sh_state.orvmsg, "\n\n\n                Variable redefined as %s\n", confirmation.c_str());
        }
    }
    wprintf(sh_state.orvmsg, "\n\n                                               Press any key...");
    wait_key();
    remove(sh_state.orvmsg);
}

void variable_command(int code) {
    const ask_text *a = ask_text_of(code);
    if (a == nullptr)
        return;
    var_type *v = ask_for_variable(*a);
    if (v == nullptr)
        return;
    switch (code) {
    case CMD_CLEAR:
    case CMD_HIDE:
    case CMD_VOLUNTEER:
    case CMD_OVERRIDE: flag_dialog(code, *v); return;
    default: break;
    }
    remove(sh_state.orvmsg);
    switch (code) {
    case CMD_DEFINE: redefine_variable(v, 1); break;
    case CMD_SHOW: redefine_variable(v, 0); break;
    case CMD_UNDEFINE: undefine_variable(v); break;
    case CMD_EXPAND: expand_variable(v); break;
    case CMD_ADD_WATCH: add_watch(v); break;
    default: break;
    }
}

} // namespace orv
