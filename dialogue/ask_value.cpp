// The consultation dialogue: questions by variable type in the Output
// window, answers typed in the Input window through the line editor, and
// the integer, confidence and yes/no readers they share.
#include "ask_value.h"
#include "dialogue_state.h"
#include "screen_state.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "console.h"
#include "dialogue.h"
#include "explain.h"
#include "interp.h"
#include "menus.h"
#include "orvexit.h"
#include "runfile_load.h"
#include "scrnio.h"
#include "shellvars.h"
#include "strlst.h"
#include "tty.h"
#include "window_io.h"

namespace orv {

dialogue_state dlg_state;

void dialogue_state::reset() { *this = dialogue_state{}; }

// ---- Output and answers ---------------------------------------------------

namespace {


// Formats a text of any length and writes it into window w; a format
// without a conversion is written as it stands.
[[gnu::format(printf, 2, 0)]] void vsay_in(wptr w, const char *fmt, va_list ap) {
    const char *end = ::strchrnul(fmt, '%');
    if (*end)
        wputtext(w, pc::vformat(fmt, ap));
    else
        wputtext(w, std::string_view(fmt, static_cast<std::size_t>(end - fmt)));
}

// The same into the Output window.
[[gnu::format(printf, 1, 2)]] void say(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay_in(output_window(), fmt, ap);
    va_end(ap);
}

[[gnu::format(printf, 2, 3)]] void say_in(wptr w, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay_in(w, fmt, ap);
    va_end(ap);
}

// One answer typed in the Input window. Enter at once is an empty line,
// never a null, so every reader sees the same thing for it.
std::string read_answer() {
    const char *line = wgets(input_window(), 0);
    return line ? line : "";
}

bool is_dont_know(const std::string &line) { return line == "//"; }

// Reads lines until one begins with y or n (either case); 1 for yes.
int read_yes_no() {
    for (;;) {
        std::string line = read_answer();
        if (line.empty())
            continue;
        if (line[0] == 'y' || line[0] == 'Y')
            return 1;
        if (line[0] == 'n' || line[0] == 'N')
            return 0;
    }
}

// Reads a confidence: integers until one lies in 0..100, a beep for each
// other.
int read_confidence() {
    for (;;) {
        int n = ri_get_integer(1);
        if (n >= 0 && n <= 100)
            return n;
        beep();
    }
}

// The number of a line made of digits with at most a leading minus sign,
// when it fits 16 bits; a lone minus sign reads as 0.
bool integer_of(const std::string &line, int &value) {
    if (line.empty() || line.find_first_not_of("-0123456789") != std::string::npos ||
        line.find('-', 1) != std::string::npos)
        return false;
    bool negative = line[0] == '-';
    long n = 0;
    for (std::size_t i = negative ? 1 : 0; i < line.size(); ++i) {
        n = n * 10 + (line[i] - '0');
        if (n > 32768)
            return false;
    }
    if (negative)
        n = -n;
    if (n > 32767)
        return false;
    value = static_cast<int>(n);
    return true;
}

// True when a range is set (both bounds differ from -1.0) and d lies
// outside it.
bool out_of_range(const var_type &v, double d) {
    if (v.low == -1.0 || v.high == -1.0)
        return false;
    return d < v.low || d > v.high;
}

} // namespace

int ri_get_integer(int allow) {
    for (;;) {
        pc::discard_keys();
        dlg_state.int_value_string = read_answer();
        if (is_dont_know(dlg_state.int_value_string) && allow == 0)
            return 0;
        if (dlg_state.int_value_string.empty()) {
            say("Enter an integer\n");
            continue;
        }
        int value = 0;
        if (integer_of(dlg_state.int_value_string, value)) {
            dlg_state.int_value_string.clear();
            return value;
        }
        say("Enter an integer\n ");
    }
}

int volunteering(unsigned v) {
    say("\nThe variable '%s' is volunteerable\n", ri_get_variable_name(v));
    say("Do you wish to do so? (y/n)\n");
    return read_yes_no();
}

int ri_ask_if_override() {
    say("\nThis value is overridable. Do you wish to do so? (y/n)\n ");
    return read_yes_no();
}

void append_to_group_var(var_type &record, const std::string &text, int conf) {
    record.info.group.first_value.push_back({text, static_cast<std::uint8_t>(conf)});
    record.info.group.num_value = static_cast<std::uint16_t>(record.info.group.first_value.size());
}

// ---- Asking by type -------------------------------------------------------

namespace {

// Outcome of one type's question: a value, or "don't know".
enum class answer { given, dont_know };

// BOOLEAN: lines until one begins with t or f; the truth goes into the
// confidence, the value byte is 1.
answer ask_boolean(var_type &v) {
    say(" True or False (t/f) ? ");
    for (;;) {
        std::string line = read_answer();
        if (is_dont_know(line))
            return answer::dont_know;
        char c = line.empty() ? '\0' : line[0];
        if (c == 't' || c == 'T' || c == 'f' || c == 'F') {
            v.info.bool_val.value = 1;
            v.info.bool_val.conf = (c == 't' || c == 'T') ? 100 : 0;
            return answer::given;
        }
    }
}

// INTEGER: the integer reader, with the range's message for a number
// outside it.
answer ask_integer(var_type &v) {
    for (;;) {
        int n = ri_get_integer(0);
        if (is_dont_know(dlg_state.int_value_string))
            return answer::dont_know;
        if (!out_of_range(v, n)) {
            v.info.intnum.value = static_cast<std::int16_t>(n);
            return answer::given;
        }
        say("Invalid input! Out of range. Try again.\n");
    }
}

// DOUBLE: a line that begins with a finite number inside the range; a
// beep for every other.
answer ask_double(var_type &v) {
    for (;;) {
        std::string line = read_answer();
        if (is_dont_know(line))
            return answer::dont_know;
        double d = 0.0;
        if (std::sscanf(line.c_str(), "%lf", &d) == 1 && std::isfinite(d) && !out_of_range(v, d)) {
            v.info.doublenum.value = d;
            return answer::given;
        }
        beep();
    }
}

// A typed text for a STRING; an empty line asks again.
answer ask_typed_string(var_type &v) {
    for (;;) {
        std::string line = read_answer();
        if (is_dont_know(line))
            return answer::dont_know;
        if (!line.empty()) {
            v.info.single.value = line;
            return answer::given;
        }
    }
}

// The menu items joined by "/", each cut to the menu's width (the value
// chosen is the whole item), the whole at most menu_str_max characters.
void build_menu_str(const std::vector<std::string> &items) {
    dlg_state.menu_str.clear();
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string item = items[k].substr(0, answer_menu_width);
        if (dlg_state.menu_str.size() + item.size() + 1 > menu_str_max)
            break;
        dlg_state.menu_str += item;
        dlg_state.menu_str += '/';
    }
}

// Opens the answer menu centred on the screen, one item per row; false
// when it cannot be opened.
bool open_answer_menu() {
    strlist list = stol(dlg_state.menu_str.c_str(), 0);
    if (list == nullptr)
        return false;
    int width = maxstrelem(list) > 0 ? maxstrelem(list) : 1;
    if (!popupmenu(-1, -1, 1, -answer_menu_rows, width, list, "", dlg_state.sm, &scr_state.invcolors)) {
        freestrlst(list);
        return false;
    }
    return true;
}

// STRING with menu strings: a choice from the menu, or after Esc a typed
// text. The chosen item is echoed in reverse video once the menu is gone,
// so that putting back what the menu covered cannot wipe the echo out.
answer ask_string_menu(var_type &v) {
    const std::vector<std::string> &items = v.info.single.menu_items;
    build_menu_str(items);
    if (!open_answer_menu())
        return ask_typed_string(v);
    for (;;) {
        rtncode r = movearound(dlg_state.sm, nullptr);
        if (r == abortit) {
            rmvmenu(dlg_state.sm);
            return ask_typed_string(v);
        }
        if (r == doit && dlg_state.sm.ans >= 1 && static_cast<std::size_t>(dlg_state.sm.ans) <= items.size()) {
            v.info.single.value = items[static_cast<std::size_t>(dlg_state.sm.ans) - 1];
            rmvmenu(dlg_state.sm);
            wprintf_with_emphasis(v.info.single.value.c_str());
            return answer::given;
        }
    }
}

// GROUP: the first member (an empty line asks again), then members until
// an empty line or Esc; each member with its confidence when confidence
// is on, 100 otherwise. "//" after the first member ends the input.
answer ask_group(var_type &v) {
    std::string first;
    do {
        first = read_answer();
        if (is_dont_know(first))
            return answer::dont_know;
    } while (first.empty());
    int conf = 100;
    if (ri_state.conf_on) {
        say("\nConfidence ? ");
        conf = read_confidence();
    }
    append_to_group_var(v, first, conf);
    say("\nYou can enter multiple values\n");
    say("Terminate input with empty <RETURN>\n");
    for (;;) {
        say("\n");
        const char *line = wgets(input_window(), 1);
        if (line == nullptr || *line == '\0' || is_dont_know(line))
            return answer::given;
        std::string member = line;
        say("\n");
        conf = 100;
        if (ri_state.conf_on) {
            say("Confidence ? ");
            conf = read_confidence();
        }
        append_to_group_var(v, member, conf);
    }
}

// The question by type.
answer ask_by_type(var_type &v) {
    switch (v.type) {
    case BOOLEAN_TYPE: return ask_boolean(v);
    case INTEGER_TYPE: return ask_integer(v);
    case DOUBLE_TYPE: return ask_double(v);
    case STRING_TYPE:
        if (!v.info.single.menu_items.empty())
            return ask_string_menu(v);
        return ask_typed_string(v);
    case GROUP_TYPE: return ask_group(v);
    default: return answer::dont_know;
    }
}

// The confidence of a value just given: asked when confidence is on (a
// BOOLEAN answered f gets 100 - n), 100 otherwise (a BOOLEAN keeps its
// truth). A GROUP's members have theirs already.
void settle_confidence(var_type &v) {
    if (v.type == GROUP_TYPE)
        return;
    int n = 100;
    if (ri_state.conf_on) {
        say("Confidence ? ");
        n = read_confidence();
    }
    switch (v.type) {
    case BOOLEAN_TYPE:
        if (ri_state.conf_on)
            v.info.bool_val.conf =
                static_cast<std::uint8_t>(v.info.bool_val.conf == 100 ? n : 100 - n);
        break;
    case INTEGER_TYPE: v.info.intnum.conf = static_cast<std::uint8_t>(n); break;
    case DOUBLE_TYPE: v.info.doublenum.conf = static_cast<std::uint8_t>(n); break;
    default: v.info.single.conf = static_cast<std::uint8_t>(n); break;
    }
}

} // namespace

// The question (the QUERY text, or the name), the answer by type, its
// confidence, and the trace line of the value given.
int ri_ask_variable_value(unsigned v) {
    var_type &t = *ri_get_variable_pointer(v);
    if (t.ignorant_flag == 1)
        return 0;
    if (t.ask_loc != -1) {
        say("\n");
        ri_read_and_display(t.ask_loc);
        say("\n");
    } else {
        say("\n%s ? ", t.name.c_str());
    }
    if (ask_by_type(t) == answer::dont_know) {
        t.ignorant_flag = 1;
        return 0;
    }
    say("\n");
    settle_confidence(t);
    t.defined = 1;
    t.explain_flag = EXPLAIN_GIVEN;
    ri_trace("USER INPUT: %s = %s\n", t.name.c_str(), ri_get_variable_value(v));
    return 1;
}

// ---- Templates --------------------------------------------------------------

namespace {

// Moves the run file to a template text; a position outside it ends the
// program as a read past its end does. The texts of successive questions
// mostly follow one another, so the stream often stands at the text
// already; then it is left there, as a seek costs a system call.
void seek_template(long offset) {
    std::FILE *f = ri_state.intfptr;
    if (f == nullptr || offset < 0 || (std::ftell(f) != offset && std::fseek(f, offset, SEEK_SET) != 0))
        ri_file_end_error();
}

// The next byte of a template text.
unsigned char template_byte() {
    std::uint8_t c = 0;
    ri_read_char(&c);
    return c;
}

// Text collected for one window and written in pieces; a NUL byte shows
// nothing, as "%c" of it would.
struct window_text {
    wptr w;
    std::string pending;

    void add(char c) {
        if (c == '\0')
            return;
        pending += c;
        if (pending.size() >= format_buffer_size - 1)
            flush();
    }
    void add(const std::string &s) {
        for (char c : s)
            add(c);
    }
    void flush() {
        wputtext(w, pending);
        pending.clear();
    }
};

// The screen column (from 0) where the next output in w goes.
int window_column(wptr w) {
    wptr was = scr_state.active_window;
    selectwindow(w);
    int x = wherexabs();
    selectwindow(was);
    return x;
}

// Writes the template text at the run file's position into w up to its
// double quote; a TAB is as many blanks as the cursor's screen column,
// counted from 1, modulo 8.
void expand_template(wptr w) {
    window_text out{w, {}};
    for (unsigned char c = template_byte(); c != '"'; c = template_byte()) {
        if (c != '\t') {
            out.add(static_cast<char>(c));
            continue;
        }
        out.flush();
        out.add(std::string(static_cast<std::size_t>((window_column(w) + 1) % 8), ' '));
    }
    out.flush();
}

} // namespace

void ri_read_and_display(long offset) {
    seek_template(offset);
    say("\n");
    expand_template(output_window());
    say("\n");
}

void ri_read_and_expand(long offset, wptr window) {
    seek_template(offset);
    expand_template(window);
    wprintf(window, "\n");
}

// The pop-up covers the whole screen until a key is pressed.
void expand_variable(const var_type *record) {
    if (record == nullptr)
        return;
    wptr w = nullptr;
    if (!popupwindow(-1, -1, 80, 25, "", overlap, &scr_state.defcolors, w))
        return;
    if (record->explain_loc == -1) {
        const char *sorry = "Sorry! No information available for the variable";
        prthz(-1, -1, sorry, 0x0A, static_cast<int>(std::strlen(sorry)));
    } else {
        ri_read_and_expand(record->explain_loc, w);
    }
    int k = 0;
    getkey(k);
    pc::discard_keys();
    rmvwindow(w);
}

namespace {

// The text that stands for one variable of a display.
std::string display_value(const var_type &t) {
    const var_info_type &i = t.info;
    if (!t.defined || t.type == GROUP_TYPE)
        return " ***** ";
    char buf[400];
    switch (t.type) {
    case BOOLEAN_TYPE: return i.bool_val.value == 1 ? " (TRUE) " : " (FALSE) ";
    case INTEGER_TYPE: std::snprintf(buf, sizeof buf, " %d ", i.intnum.value); return buf;
    case DOUBLE_TYPE: std::snprintf(buf, sizeof buf, " %lf ", i.doublenum.value); return buf;
    case STRING_TYPE: return " " + i.single.value + " ";
    default: return " ***** ";
    }
}

// A template with more places than variables ends the program.
[[noreturn]] void display_places_exhausted() {
    say("Unknown error while trying to display with formats\n");
    ri_close_files();
    orv_exit(1);
}

} // namespace

// Bytes are shown as they are (a TAB and a single "%" included); each
// pair of percent signs takes the next variable of the display's list.
void ri_display_with_format(unsigned d, long offset) {
    say("\n");
    const std::vector<std::uint16_t> none;
    const std::vector<std::uint16_t> &vars =
        d < ri_state.displaylist.size() ? ri_state.displaylist[d].first_var : none;
    std::size_t next = 0;
    seek_template(offset);
    window_text out{output_window(), {}};
    bool percent = false;
    for (unsigned char c = template_byte(); c != '"'; c = template_byte()) {
        if (c == '%' && percent) {
            percent = false;
            out.flush();
            if (next >= vars.size())
                display_places_exhausted();
            out.add(display_value(*ri_get_variable_pointer(vars[next++])));
            continue;
        }
        if (percent)
            out.add('%');
        percent = c == '%';
        if (!percent)
            out.add(static_cast<char>(c));
    }
    if (percent)
        out.add('%');
    out.flush();
}

// ---- A variable's value ------------------------------------------------------

// Into the Explain Facility window when popup is 1 and it is open,
// otherwise into the Output window.
void ri_display_variable_value(unsigned v, int popup) {
    wptr w = popup == 1 && dlg_state.expwnd != nullptr ? dlg_state.expwnd : output_window();
    const var_type &t = *ri_get_variable_pointer(v);
    const var_info_type &i = t.info;
    if (!t.defined) {
        say_in(w, "\nVariable '%s' does not have a value!", t.name.c_str());
        return;
    }
    say_in(w, "Value of '%s' : ", t.name.c_str());
    switch (t.type) {
    case BOOLEAN_TYPE:
        if (i.bool_val.value == 1)
            say_in(w, " TRUE (BOOLEAN)  CF:%d\n", i.bool_val.conf);
        else
            say_in(w, "FALSE  (BOOLEAN) CF:%d\n", i.bool_val.conf);
        break;
    case INTEGER_TYPE: say_in(w, "%d  (INTEGER) CF:%d\n ", i.intnum.value, i.intnum.conf); break;
    case DOUBLE_TYPE:
        say_in(w, "%lf  (DOUBLE) CF:%d\n", i.doublenum.value, i.doublenum.conf);
        break;
    case STRING_TYPE:
        say_in(w, "%s  (SINGLE) CF:%d\n", i.single.value.c_str(), i.single.conf);
        break;
    default: say_in(w, "Printing group values not provided !!!"); break;
    }
}

} // namespace orv
