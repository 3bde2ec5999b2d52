// consult_demo: a small program of the window output, line editor and
// menus for the tests. It opens the " Input " and " Output " windows as a
// consultation does and reads commands in the Input window:
//   menu  runs the environment's menu bar and prints the codes it carried
//         out and the code it returned
//   pick  runs a pop-up menu of three answers and prints how it ended
//   wide  lays out a menu whose item is too wide for the screen
//   quit  ends with status 0
// Any other line is printed back; Enter alone or Esc prints "(none)".
#include "console.h"
#include "screen_state.h"
#include "menus.h"
#include "toolkit_host.h"
#include "tty.h"
#include "video.h"
#include "window_io.h"

#include <cstring>
#include <string>
#include <vector>

using namespace orv;

namespace {

wptr woutput = nullptr, winput = nullptr;
std::vector<int> carried_out;

// The program's own host: one screen, answers echoed from Input into
// Output, no copy line, and menu commands only recorded.
toolkit_host demo_host() {
    return {
        .input_window = [] { return winput; },
        .output_window = [] { return woutput; },
        .process_key =
            [](int code) {
                carried_out.push_back(code);
                return code;
            },
    };
}

// The environment's menu bar with its five pull-downs.
void run_menu_bar() {
    strlist sl = stol("File/Variables/Settings/Display/Watch", 0);
    std::vector<pullitems> lists = {
        {stol("Load     /Os shell /Reset    /Go       /Quit     ", 0), "LORGQ"},
        {stol("Clear    /Hide     /Volunteer/Over ride/Define   /Undefine /Expand   /Show     ", 0), "CHVODUES"},
        {stol("cHain mode /Confidence /Threshold  /Goalselect /taB spacing", 0), "HCTGB"},
        {stol("Status      /Goalstack   /Rulelist    /Explanations", 0), "SGRE"},
        {stol("Add watch/Del watch", 0), "AD"},
    };
    carried_out.clear();
    int code = pulldwn(-1, 0, 5, 80, sl, "FVSDW", &scr_state.invcolors, "", lists);
    wprintf(woutput, "carried out:");
    for (int c : carried_out)
        wprintf(woutput, " %d", c);
    wprintf(woutput, "\nmenu code %d\n", code);
    freestrlst(sl);
    for (auto &p : lists)
        freestrlst(p.items);
}

// A centred pop-up menu of answers, one per row.
void run_pick() {
    strlist l = stol("red/green/blue", 0);
    menudesc sm;
    if (!popupmenu(-1, -1, 1, -16, maxstrelem(l), l, "", sm, &scr_state.invcolors))
        return;
    rtncode rc = movearound(sm, "RGB");
    wprintf(woutput, "pick: rc %d ans %d\n", static_cast<int>(rc), sm.ans);
    rmvmenu(sm);
}

void run_wide() {
    strlist l = stol(("ok/" + std::string(79, 'w')).c_str(), 0);
    menudesc sm;
    gotoxyabs(0, 24);
    popupmenu(-1, -1, 1, -20, -1, l, "", sm, &scr_state.invcolors);
}

// The consultation's two windows; the program ends when they cannot open.
void open_windows() {
    if (!popupwindow(0, 23, 80, 1, " Input ", overlap, &scr_state.monocolors, winput) ||
        !popupwindow(0, 0, 80, 22, " Output ", overlap, &scr_state.monocolors, woutput)) {
        pc::clear_screen();
        pc::tty_write("Insufficient memory for windows");
        pc::pc_exit(1);
    }
}

// Reads commands until quit.
void run() {
    set_toolkit_host(demo_host());
    pc::clear_screen();
    initwindows();
    open_windows();
    for (;;) {
        wprintf(woutput, "Command ? ");
        char *line = wgets(winput, 1);
        wprintf(woutput, "\n");
        if (!line)
            wprintf(woutput, "(none)\n");
        else if (std::strcmp(line, "quit") == 0)
            return;
        else if (std::strcmp(line, "menu") == 0)
            run_menu_bar();
        else if (std::strcmp(line, "pick") == 0)
            run_pick();
        else if (std::strcmp(line, "wide") == 0)
            run_wide();
        else
            wprintf(woutput, "line of %d characters\n", static_cast<int>(std::strlen(line)));
    }
}

} // namespace

int main() {
    int status = 0;
    try {
        pc::pc_open();
        run();
    } catch (const pc::exit_request &e) {
        status = e.status;
    }
    pc::pc_close();
    return status;
}
