// The Settings dialogs, in the dialog window orvmsg with an Input window
// below it where a value is typed.
#include "settings_dialogs.h"
#include "shell_state.h"
#include "screen_state.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "command_codes.h"
#include "console.h"
#include "engine_state.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "window_io.h"

namespace orv {

namespace {

void remove(wptr &w) {
    if (w != nullptr)
        rmvwindow(w);
    w = nullptr;
}

// The chaining mode: refused once the engine has run in this process;
// otherwise F, B or H (either case) by a line's first character.
void chain_mode_dialog() {
    popupwindow(-1, 5, 40, 4, "Chainmode", overlap, &scr_state.invcolors, sh_state.orvmsg);
    if (ri_state.inferencing_flag == 1) {
        beep();
        wprintf(sh_state.orvmsg, "   Cannot reset chainmode now!\n");
        wprintf(sh_state.orvmsg, "        Press any key...");
        int k = 0;
        getkey(k);
        pc::discard_keys();
        remove(sh_state.orvmsg);
        return;
    }
    static constexpr char modes[][40] = {"  Current chaining mode is BACKWARD\n",
                                         "  Current chaining mode is FORWARD\n",
                                         "   Current chaining mode is HYBRID\n"};
    wprintf(sh_state.orvmsg, "%s", modes[ri_state.chain < 3 ? ri_state.chain : 0]);
    wprintf(sh_state.orvmsg, "       Input new value(F/B/H)");
    wptr input = nullptr;
    popupwindow(-1, 9, 40, 3, "Input", overlap, &scr_state.invcolors, input);
    for (;;) {
        const char *line = wgets(input, 1);
        if (line == nullptr || *line == '\0')
            break;
        int mode = *line == 'B' || *line == 'b' ? 0 : *line == 'F' || *line == 'f' ? 1
                   : *line == 'H' || *line == 'h'   ? 2
                                                    : -1;
        if (mode >= 0) {
            ri_state.chain = static_cast<std::uint8_t>(mode);
            break;
        }
        beep();
        clear_window(input);
    }
    remove(input);
    remove(sh_state.orvmsg);
}

// An ON/OFF switch shown at column 15 of the window's row: Enter or Space
// toggles it, Esc ends.
void switch_dialog(const char *name, std::uint8_t &setting) {
    popupwindow(-1, 5, 20, 3, "", overlap, &scr_state.invcolors, sh_state.orvmsg);
    prthz(0, 0, name, 0, static_cast<int>(std::strlen(name)));
    for (;;) {
        prthz(15, 0, setting ? " ON" : "OFF", 0x07, 3);
        int k = 0;
        getkey(k);
        if (k == 27)
            break;
        if (k == '\r' || k == ' ')
            setting = setting ? 0 : 1;
    }
    remove(sh_state.orvmsg);
}

// A line of digits only with a value from lo to hi; -1 for any other.
int digits_value(const char *line, int lo, int hi) {
    if (*line == '\0')
        return -1;
    long n = 0;
    for (const char *p = line; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        if (n > hi)
            return -1; // out of range however many digits follow
    }
    return n < lo ? -1 : static_cast<int>(n);
}

// Asks for a number from lo to hi in a window of `width` columns; an
// empty line or Esc leaves the setting as it was, other lines beep.
void number_dialog(int width, const char *title, const std::string &current, const char *prompt, int lo,
                   int hi, std::int16_t &setting) {
    popupwindow(-1, 5, width, 4, title, overlap, &scr_state.invcolors, sh_state.orvmsg);
    wprintf(sh_state.orvmsg, "%s", current.c_str());
    wprintf(sh_state.orvmsg, "%s", prompt);
    wptr input = nullptr;
    popupwindow(-1, 9, width, 3, "Input", overlap, &scr_state.invcolors, input);
    for (;;) {
        const char *line = wgets(input, 1);
        if (line == nullptr || *line == '\0')
            break;
        int n = digits_value(line, lo, hi);
        if (n >= 0) {
            setting = static_cast<std::int16_t>(n);
            break;
        }
        beep();
        clear_window(input);
    }
    remove(input);
    remove(sh_state.orvmsg);
}

} // namespace

void settings_command(int code) {
    switch (code) {
    case CMD_CHAIN_MODE: chain_mode_dialog(); break;
    case CMD_CONFIDENCE: switch_dialog("CONFIDENCE", ri_state.conf_on); break;
    case CMD_GOALSELECT: switch_dialog("GOALSELECT", ri_state.goalsel_on); break;
    case CMD_THRESHOLD: {
        std::int16_t t = ri_state.threshold;
        number_dialog(40, "Threshold", "     Current Threshold value is " + std::to_string(t) + "\n",
                      "           Input new value", 0, 100, t);
        ri_state.threshold = static_cast<std::uint8_t>(t);
        break;
    }
    case CMD_TAB_SPACING:
        number_dialog(30, "taB spacing", "   Current Tab value is " + std::to_string(ri_state.tab_spacing) + "\n",
                      "       Input new value", 3, 8, ri_state.tab_spacing);
        break;
    default: break;
    }
}

} // namespace orv
