// toolkit_demo: a small program of the screen toolkit for the tests. It
// opens the " Input " and " Output " windows as the environment does,
// counts the keys it reads in the Input window and lists them in the Output
// window, except while a pop-up box covers it:
//   p opens a pop-up box, r removes the newest one, c shows or hides the
//   cursor, b beeps, x ends at once with status 3 (a fatal end), q clears
//   the screen, prints a last line and ends with status 0.
#include "console.h"
#include "screen_state.h"
#include "keycodes.h"
#include "popup.h"
#include "scrnio.h"
#include "tty.h"
#include "video.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace orv;

namespace {

wptr winput = nullptr, woutput = nullptr;
std::vector<wptr> boxes; // pop-ups opened with p, oldest first
int out_row = 0;

// Ends like the environment when a window cannot be opened.
void open_or_die(int x, int y, int wd, int ht, const char *title, const colorpak &cp, wptr &w) {
    if (!popupwindow(x, y, wd, ht, title, overlap, &cp, w)) {
        pc::clear_screen();
        pc::tty_write("Insufficient memory for windows");
        pc::pc_exit(1);
    }
}

// One line into the Output window, scrolling it when full.
void output_line(const std::string &text) {
    wptr was = scr_state.active_window;
    selectwindow(woutput);
    int rows = scr_state.wylr - scr_state.wyul + 1;
    if (out_row == rows) {
        scroll(1);
        out_row = rows - 1;
    }
    prthz(0, out_row, "", woutput->wndatr, 78);
    prthz(0, out_row, text.c_str(), 0, 78);
    ++out_row;
    selectwindow(was);
}

// The count of keys in the Input window.
void show_count(int keys) {
    wptr was = scr_state.active_window;
    selectwindow(winput);
    char buf[40];
    std::snprintf(buf, sizeof buf, "keys read: %d", keys);
    prthz(0, 0, "", winput->wndatr, 78);
    prthz(0, 0, buf, 0, 78);
    selectwindow(was);
}

// A framed box in the error colours, a little lower and righter each time.
void open_box() {
    int n = static_cast<int>(boxes.size()) + 1;
    std::string title = " Pop-up " + std::to_string(n) + " ";
    wptr w;
    open_or_die(10 + 4 * n, 3 + 2 * n, 30, 5, title.c_str(), scr_state.errcolors, w);
    std::string text = "window " + std::to_string(n);
    prthz(-1, 1, text.c_str(), 0x4F, 28);
    boxes.push_back(w);
}

// Acts on one key; false ends the program.
bool act(int key, bool &cursor_on) {
    switch (key) {
    case 'p': open_box(); break;
    case 'r':
        if (!boxes.empty()) {
            rmvwindow(boxes.back());
            boxes.pop_back();
        }
        break;
    case 'c':
        cursor_on = !cursor_on;
        cursor_on ? setcursor(1, 13) : setcursor(0, 0);
        break;
    case 'b': beep(); break;
    case 'x': pc::pc_exit(3);
    case 'q': return false;
    }
    return true;
}

// Sets the screen up, then reads and lists keys until q.
int run() {
    pc::clear_screen();
    pc::tty_write("Screen toolkit test\n\nLoading files. Please wait...\n\n");
    if (!initwindows()) {
        pc::tty_write("Insufficient memory for windows");
        pc::pc_exit(1);
    }
    setcursor(0, 0);
    open_or_die(0, 23, 80, 1, " Input ", scr_state.monocolors, winput);
    open_or_die(0, 0, 80, 22, " Output ", scr_state.monocolors, woutput);
    bool cursor_on = false;
    for (int keys = 1;; ++keys) {
        int k;
        getkey(k);
        show_count(keys);
        if (!act(k, cursor_on))
            break;
        if (boxes.empty())
            output_line("key " + std::to_string(k) + "  " + pc::key_name(k));
    }
    pc::clear_screen();
    pc::tty_write("toolkit test ended\n");
    return 0;
}

} // namespace

int main() {
    int status;
    try {
        pc::pc_open();
        status = run();
    } catch (const pc::exit_request &e) {
        status = e.status;
    }
    pc::pc_close();
    return status;
}
