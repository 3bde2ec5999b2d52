// The frame editor: a menu loop over the frame interface. Every item opens
// the message window with its title and instructions and an Input window
// below it, reads one line, parses it into blank-separated fields and calls
// one operation; a failed parse, a type code a value or demon item does not
// take, a type mismatch and a -1 from the frame system all show one message.
#include "frame_editor.h"
#include "shell_state.h"
#include "screen_state.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "console.h"
#include "fms.h"
#include "fms_demons.h"
#include "fms_records.h"
#include "fmslow.h"
#include "menus.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "strlst.h"
#include "window_io.h"

namespace orv {

namespace {

constexpr const char *menu_text =
    "Create FrBase/Load FrBase  /Save FrBase  /Select FrBase/Delete FrBase/Create Frame /Delete Frame "
    "/Add Attribute/Del Attribute/Insert Value /Delete Value /Modify Value /View Frame   /Add Demon    "
    "/Delete Demon ";

constexpr const char *error_text = "Error Code received from FMS";
constexpr const char *quit_question = "Really want to quit ? (Y/N)";
constexpr int view_item = 13;

// The longest text a name or value field holds (buffers of 100) and a
// procedure field (200), terminator apart.
constexpr std::size_t name_max = 99;
constexpr std::size_t procedure_max = 199;

enum class outcome { done, failed, abandoned };

outcome status_of(int result) { return result == -1 ? outcome::failed : outcome::done; }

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

// ---- Parsing ---------------------------------------------------------------

// Reads the fields of a line in order, as the scan conversions "%s" and
// "%d" would: blanks are skipped before each field; a text field runs to
// the next blank and must fit its buffer; a number field is an optional
// sign and digits and must fit a 16-bit int. A field that cannot be read
// fails, and so do all after it.
class field_reader {
public:
    explicit field_reader(const char *line) : p_(line) {}

    bool text(std::string &out, std::size_t max = name_max) {
        skip_blanks();
        const char *start = p_;
        while (*p_ != '\0' && !is_blank(*p_))
            ++p_;
        out.assign(start, p_);
        ok_ = ok_ && !out.empty() && out.size() <= max;
        return ok_;
    }

    bool number(int &out) {
        ok_ = ok_ && read_int16(p_, out);
        return ok_;
    }

    // An optional sign and digits at p, within 16 bits; p moves past them.
    static bool read_int16(const char *&p, int &out) {
        char *end = nullptr;
        errno = 0;
        long n = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        p = end;
        if (errno == ERANGE || n < INT16_MIN || n > INT16_MAX)
            return false;
        out = static_cast<int>(n);
        return true;
    }

private:
    static bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    void skip_blanks() {
        while (is_blank(*p_))
            ++p_;
    }

    const char *p_;
    bool ok_ = true;
};

// The value text converted by the attribute type into the value buffer:
// Integer as "%d" reads it (within 16 bits), Double as "%lf" (not beyond
// a double's range), String unchanged. False when it does not convert.
bool convert_value(int type, const std::string &text) {
    const char *p = text.c_str();
    if (type == FMS_INTEGER) {
        int n = 0;
        if (!field_reader::read_int16(p, n))
            return false;
        sh_state.value_buffer = fms_int_value(static_cast<std::int16_t>(n));
        return true;
    }
    if (type == FMS_DOUBLE) {
        char *end = nullptr;
        errno = 0;
        double d = std::strtod(p, &end);
        if (end == p || (errno == ERANGE && std::fabs(d) == HUGE_VAL))
            return false;
        sh_state.value_buffer = fms_double_value(d);
        return true;
    }
    sh_state.value_buffer = fms_string_value(text);
    return true;
}

bool value_type(int type) { return type == FMS_INTEGER || type == FMS_DOUBLE || type == FMS_STRING; }
bool demon_type(int type) { return type == IF_NEEDED || type == IF_ADDED || type == IF_DELETED; }

// ---- The items -------------------------------------------------------------

outcome create_base(const char *line) { return status_of(fms_create_framebase(line)); }
outcome load_base(const char *line) { return status_of(fms_load_fr_base(line)); }
outcome save_base(const char *line) { return status_of(fms_save_fr_base(line)); }
outcome select_base(const char *line) { return status_of(fms_select_framebase(line)); }
outcome delete_base(const char *line) { return status_of(fms_del_fr_base(line)); }
outcome create_frame(const char *line) { return status_of(fms_create_frame(line)); }
outcome delete_frame(const char *line) { return status_of(fms_del_frame(line)); }

// The type code is passed on as it is: a Float attribute (1) is made like
// the others, though it holds no values.
outcome add_attribute(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    int type = 0;
    if (!(f.text(frame) && f.text(attr) && f.number(type)))
        return outcome::failed;
    return status_of(fms_add_attr(frame, attr, type));
}

outcome delete_attribute(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    if (!(f.text(frame) && f.text(attr)))
        return outcome::failed;
    return status_of(fms_del_attr(frame, attr));
}

// The common part of the value items: frame, attribute, type and value
// read, the type one of 0, 2 and 3, not that of an existing attribute of
// another type, and the value converted into the value buffer.
bool value_fields(field_reader &f, std::string &frame, std::string &attr) {
    int type = 0;
    std::string value;
    if (!(f.text(frame) && f.text(attr) && f.number(type) && f.text(value)))
        return false;
    if (!value_type(type) || fcm_chk_attrtype(frame, attr, type) == 0)
        return false;
    return convert_value(type, value);
}

outcome insert_value(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    int position = 0;
    if (!value_fields(f, frame, attr) || !f.number(position))
        return outcome::failed;
    return status_of(fms_insert_val(frame, attr, sh_state.value_buffer, position));
}

outcome delete_value(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    if (!value_fields(f, frame, attr))
        return outcome::failed;
    return status_of(fms_del_value(frame, attr, sh_state.value_buffer));
}

outcome modify_value(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    int position = 0;
    if (!value_fields(f, frame, attr) || !f.number(position))
        return outcome::failed;
    return status_of(fms_modify_pos(frame, attr, sh_state.value_buffer, position));
}

outcome add_demon(const char *line) {
    field_reader f(line);
    std::string frame, attr, procedure;
    int type = 0;
    if (!(f.text(frame) && f.text(attr) && f.number(type) && f.text(procedure, procedure_max)) ||
        !demon_type(type))
        return outcome::failed;
    return status_of(fms_add_demon(frame, attr, type, procedure));
}

outcome delete_demon(const char *line) {
    field_reader f(line);
    std::string frame, attr;
    int type = 0;
    if (!(f.text(frame) && f.text(attr) && f.number(type)) || !demon_type(type))
        return outcome::failed;
    return status_of(fms_delete_demon(frame, attr, type));
}

// One attribute's line: its name in 30 columns, then its values, each
// followed by a comma.
void view_attribute(const FMS_ATTR &a) {
    wprintf(sh_state.msgwnd, "%-30s", a.name.c_str());
    if (a.first_value.empty()) {
        wprintf(sh_state.msgwnd, "No values yet!\n");
        return;
    }
    for (const FMS_VALUE &v : a.first_value) {
        if (a.type == FMS_INTEGER)
            wprintf(sh_state.msgwnd, "%d,", v.value.Int);
        else if (a.type == FMS_DOUBLE)
            wprintf(sh_state.msgwnd, "%lf,", v.value.Double);
        else if (a.type == FMS_STRING)
            wprintf(sh_state.msgwnd, "%s,", v.value.String.c_str());
    }
    wprintf(sh_state.msgwnd, "\n");
}

// The frame of that name on the working frame list, with every attribute
// and value, in a window of its own.
outcome view_frame(const char *line) {
    remove(sh_state.msgwnd);
    popupwindow(-1, -1, 70, 20, "View Frame", overlap, &scr_state.defcolors, sh_state.msgwnd);
    const FMS_FRAME *frame = fmslow_chk_frame_exists(line);
    if (frame == nullptr) {
        beep();
        wprintf(sh_state.msgwnd, "Frame does not exist!\n");
        return outcome::done;
    }
    wprintf(sh_state.msgwnd, "Frame Name: %s\n\n", frame->name.c_str());
    if (frame->attrs.empty())
        wprintf(sh_state.msgwnd, "No attributes yet!\n");
    for (const auto &a : frame->attrs)
        view_attribute(*a);
    return outcome::done;
}

// Instruction blocks.
constexpr const char *enter_as_follows = "\nEnter as follows(use spaces as shown):\n";
constexpr const char *attr_types = "Attr types are  :\n";
constexpr const char *integer_line = "                 Integer: 0\n";
constexpr const char *double_line = "                 Double : 2\n";
constexpr const char *string_line = "                 String : 3\n";
constexpr const char *demon_types = "Demon types are 10,11,12 for IF_NEEDED,IF_ADDED,IF_DELETED\n";

constexpr const char *base_prompt = "Enter the frame base name";
constexpr const char *frame_prompt = "Enter the frame name";

// The longest instruction block, in lines.
constexpr int block_lines_max = 9;

// One menu item: its message window, what it shows there (a prompt centred
// on the first line, or an instruction block), its Input window and what
// it does with the line.
struct frame_command {
    const char *title;
    int row, height;
    const char *prompt;
    const char *block[block_lines_max]; // null after the last line
    int input_row, input_height;
    outcome (*act)(const char *line);
};

const frame_command commands[] = {
    {"Create Frame Base", 10, 3, base_prompt, {}, 13, 3, create_base},
    {"Load Frame Base", 10, 3, base_prompt, {}, 13, 4, load_base},
    {"Save Frame Base", 10, 3, base_prompt, {}, 13, 4, save_base},
    {"Select Frame Base", 10, 3, base_prompt, {}, 13, 4, select_base},
    {"Delete Frame Base", 10, 3, base_prompt, {}, 13, 4, delete_base},
    {"Create Frame", 10, 3, frame_prompt, {}, 13, 3, create_frame},
    {"Delete Frame", 10, 3, frame_prompt, {}, 13, 4, delete_frame},
    {"Add attribute", 5, 12, nullptr,
     {enter_as_follows, "                 Frame_name , attr_name , attr_type\n\n", attr_types, integer_line,
      double_line, string_line},
     17, 3, add_attribute},
    {"Delete Attribute", 5, 5, nullptr,
     {enter_as_follows, "           Frame_name , attr_name\n"},
     10, 4, delete_attribute},
    {"Insert value", 5, 15, nullptr,
     {enter_as_follows, "Frame_name , attr_name , type ,value , position\n\n", attr_types, integer_line,
      double_line, string_line, "Position codes are:\n", "                   Beginning:   1\n",
      "                   Last     : > 1\n"},
     20, 4, insert_value},
    {"Delete value", 5, 10, nullptr,
     {enter_as_follows, "Frame_name , attr_name , type ,value\n\n", attr_types, integer_line, double_line,
      string_line},
     15, 4, delete_value},
    {"Modify value", 5, 10, nullptr,
     {enter_as_follows, "Frame_name , attr_name , type ,value , position\n\n", attr_types, integer_line,
      double_line, string_line},
     15, 4, modify_value},
    {"View Frame", 10, 5, frame_prompt, {}, 15, 4, view_frame},
    {"Add Demon", 5, 10, nullptr,
     {enter_as_follows, "Frame_name , attr_name , type , procedure\n\n", demon_types, "syntax for procedure is:\n",
      "proc_name(arg1,arg2,...)\n"},
     15, 5, add_demon},
    {"Delete Demon", 5, 10, nullptr,
     {enter_as_follows, "Frame_name , attr_name , type , procedure\n\n", demon_types},
     15, 5, delete_demon},
};

// Shows the screen s again when something on the way (a demon asking for
// a value in the consultation windows) switched away from it.
void show_again(screen_type *s) {
    if (s == nullptr || sh_state.current == s)
        return;
    switchto(s == sh_state.env ? 1 : s == sh_state.usr ? 2 : 3);
}

// The command's windows, its line and its call.
outcome run_command(const frame_command &c) {
    popupwindow(-1, c.row, 70, c.height, c.title, overlap, &scr_state.defcolors, sh_state.msgwnd);
    if (c.prompt != nullptr)
        prthz(-1, 0, c.prompt, 0, 0);
    for (const char *line : c.block)
        if (line != nullptr)
            wprintf(sh_state.msgwnd, "%s", line);
    popupwindow(-1, c.input_row, 70, c.input_height, "Input", overlap, &scr_state.defcolors, sh_state.tempwnd);
    const char *line = wgets(sh_state.tempwnd, 1);
    remove(sh_state.tempwnd);
    if (line == nullptr)
        return outcome::abandoned;
    screen_type *shown = sh_state.current;
    outcome r = c.act(std::string(line).c_str());
    show_again(shown);
    return r;
}

// Item k of the menu, then its message and the key it waits for.
void run_item(int k) {
    outcome r = run_command(commands[k - 1]);
    if (r == outcome::failed) {
        selectwindow(sh_state.msgwnd);
        clear_window(sh_state.msgwnd);
        prthz(-1, 0, error_text, 0, 0);
        wait_key();
    } else if (k == view_item && r != outcome::abandoned) {
        wait_key();
    }
    pc::discard_keys();
    remove(sh_state.msgwnd);
}

// Esc on the menu: Y or y ends the editor, any other key goes back.
bool really_quit() {
    popupwindow(-1, 10, 70, 3, "", overlap, &scr_state.defcolors, sh_state.qwnd);
    prthz(-1, 0, quit_question, 0, 0);
    int k = wait_key();
    remove(sh_state.qwnd);
    return k == 'Y' || k == 'y';
}

// Removes what the editor has open, on every way out of it.
struct editor_windows {
    ~editor_windows() {
        remove(sh_state.qwnd);
        remove(sh_state.tempwnd);
        remove(sh_state.msgwnd);
        if (sh_state.sm.w != nullptr)
            rmvmenu(sh_state.sm);
    }
};

} // namespace

int fcm_chk_attrtype(const std::string &frame, const std::string &attr, int type) {
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    FMS_ATTR *a = f != nullptr ? fmslow_chk_attr_exists(f, attr) : nullptr;
    if (a == nullptr)
        return -1;
    return a->type == type ? 1 : 0;
}

void process_frame_requests() {
    strlist sl = stol(menu_text, 0);
    if (sl == nullptr)
        return;
    if (!popupmenu(-1, 1, -12, -5, -5, sl, "", sh_state.sm, &scr_state.invcolors)) {
        freestrlst(sl);
        return;
    }
    editor_windows windows;
    for (;;) {
        if (movearound(sh_state.sm, nullptr) == abortit) {
            if (really_quit())
                break;
            continue;
        }
        if (sh_state.sm.ans >= 1 && sh_state.sm.ans <= static_cast<int>(std::size(commands)))
            run_item(sh_state.sm.ans);
    }
    rmvmenu(sh_state.sm);
}

} // namespace orv
