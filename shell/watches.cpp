// Watches: up to three variables whose values the watch window shows. A
// slot keeps the variable's name, not its record, so that a watch follows
// its name into another rule base.
#include "watches.h"
#include "shell_state.h"

#include <cstdio>

#include "chain.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"

namespace orv {

namespace {

// The screen rows and the width of the slots' lines in the watch window.
constexpr int first_watch_row = 21;
constexpr int watch_line_cells = 77;
constexpr std::uint8_t watch_attr = 0x79;

// " [conf]" after a value.
std::string conf_part(int conf) { return " [" + std::to_string(conf) + "]"; }

// The text after the type's tag: the value and its confidence, or "????"
// while the variable has no value.
std::string value_part(const var_type &v) {
    if (!v.defined)
        return "????";
    switch (v.type) {
    case BOOLEAN_TYPE: return "TRUE " + conf_part(v.info.bool_val.conf);
    case INTEGER_TYPE: return std::to_string(v.info.intnum.value) + conf_part(v.info.intnum.conf);
    case DOUBLE_TYPE: {
        char text[16]; // the first 15 characters of the value
        std::snprintf(text, sizeof text, "%lf", v.info.doublenum.value);
        return text + conf_part(v.info.doublenum.conf);
    }
    case STRING_TYPE: return v.info.single.value.substr(0, 25) + conf_part(v.info.single.conf);
    default: return "";
    }
}

} // namespace

std::string get_value_string(int slot) {
    if (slot < 0 || slot >= watch_slots || sh_state.watch_ptr[slot].flag == 0)
        return std::string(watch_line_cells, ' ');
    std::string line = sh_state.watch_ptr[slot].name.substr(0, 35);
    line.resize(35, ' ');
    line += ":   ";
    const var_type *v = get_var_pointer(sh_state.watch_ptr[slot].name);
    if (v == nullptr)
        return line + "       ????";
    switch (v->type) {
    case BOOLEAN_TYPE: return line + "BOOL   " + value_part(*v);
    case INTEGER_TYPE: return line + "INT    " + value_part(*v);
    case DOUBLE_TYPE: return line + "DBL    " + value_part(*v);
    case STRING_TYPE: return line + "SNGL   " + value_part(*v);
    default: return line; // a GROUP shows nothing after its name
    }
}

// The watch window is on the environment screen, which is shown first.
void print_watch_values() {
    if (sh_state.watchwindow == nullptr)
        return;
    if (sh_state.current != sh_state.env)
        switchto(1);
    clear_window(sh_state.watchwindow);
    for (int slot = 0; slot < watch_slots; ++slot) {
        std::string line = get_value_string(slot);
        line.resize(watch_line_cells, ' ');
        putstratrabs(1, first_watch_row + slot, line.c_str(), watch_attr, watch_line_cells);
    }
}

void add_watch(const var_type *var) {
    int slot = sh_state.no_watches < watch_slots ? sh_state.no_watches : watch_slots - 1;
    if (sh_state.no_watches < watch_slots)
        ++sh_state.no_watches;
    sh_state.watch_ptr[slot].name = var->name;
    sh_state.watch_ptr[slot].flag = 1;
    print_watch_values();
}

bool del_watch() {
    if (sh_state.no_watches == 0)
        return false;
    --sh_state.no_watches;
    sh_state.watch_ptr[sh_state.no_watches].name.clear();
    sh_state.watch_ptr[sh_state.no_watches].flag = 0;
    print_watch_values();
    return true;
}

void clear_watches() {
    for (int slot = 0; slot < watch_slots; ++slot)
        sh_state.watch_ptr[slot] = {"", static_cast<std::int16_t>(slot), 0};
    sh_state.no_watches = 0;
}

} // namespace orv
