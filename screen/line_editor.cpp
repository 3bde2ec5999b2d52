// The line editor: one typed line inside a window, over as many inner rows
// as the window has, echoed into the Output window when typed in the Input
// window.
#include "window_io.h"
#include "screen_state.h"

#include "console.h"
#include "keycodes.h"
#include "scrnio.h"
#include "toolkit_host.h"

#include <cstring>
#include <string>

namespace orv {

namespace {

// The inside of the window being edited, the cursor and the line so far.
struct line_editor {
    int first_col, last_col, first_row, last_row;
    int cx, cy;
    int attr;
    std::string line;
    size_t copy_index = 0;
};

enum class edit_step { go_on, done, abandon };

void show_cursor_at(const line_editor &ed) { gotoxyabs(ed.cx, ed.cy); }

bool copy_line_on() {
    const toolkit_host &h = installed_toolkit_host();
    return h.copy_line_on && h.copy_line_on();
}

// The window whose typed lines are echoed into the Output window.
wptr input_window() {
    const toolkit_host &h = installed_toolkit_host();
    return h.input_window ? h.input_window() : nullptr;
}

// Appends a printable character and shows it. The cursor runs on to the
// next inner row; in the last cell it stays and beeps. A full line refuses
// the key with a beep.
void type_char(line_editor &ed, unsigned char ch) {
    if (static_cast<int>(ed.line.size()) >= line_buffer_size - 1) {
        beep();
        return;
    }
    ed.line += static_cast<char>(ch);
    putchatrabs(ed.cx, ed.cy, ch, ed.attr);
    if (ed.cx < ed.last_col) {
        ++ed.cx;
    } else if (ed.cy < ed.last_row) {
        ed.cx = ed.first_col;
        ++ed.cy;
    } else {
        beep();
    }
    show_cursor_at(ed);
}

// Takes the last character off the line and blanks the cell before the
// cursor, going back to the end of the row above from a row's start. In
// the very first cell there is no row above inside the window: that cell
// is blanked and the cursor stays.
void back_space(line_editor &ed) {
    if (ed.line.empty())
        return;
    if (ed.cx > ed.first_col) {
        --ed.cx;
    } else if (ed.cy > ed.first_row) {
        --ed.cy;
        ed.cx = ed.last_col;
    }
    putchatrabs(ed.cx, ed.cy, ' ', ed.attr);
    ed.line.pop_back();
    show_cursor_at(ed);
}

edit_step handle_key(line_editor &ed, int key, int escflag, bool first_key);

// Right arrow in the environment: the copy line's next character is typed,
// except a blank after a blank, which is only passed over.
edit_step copy_from_line(line_editor &ed, int escflag) {
    const std::string &s = scr_state.buffer_string;
    if (ed.copy_index >= s.size() || s[ed.copy_index] == '\0')
        return edit_step::go_on;
    size_t i = ed.copy_index++;
    if (i > 0 && s[i] == ' ' && s[i - 1] == ' ')
        return edit_step::go_on;
    return handle_key(ed, static_cast<unsigned char>(s[i]), escflag, false);
}

// One key: Enter ends (null when it is the first key), Esc abandons when
// allowed, Backspace erases, printable characters are typed; Right arrow
// copies in the environment; everything else is ignored.
edit_step handle_key(line_editor &ed, int key, int escflag, bool first_key) {
    if (key == pc::key_enter)
        return first_key ? edit_step::abandon : edit_step::done;
    if (key == pc::key_esc)
        return escflag == 1 ? edit_step::abandon : edit_step::go_on;
    if (key >= pc::key_ext) {
        if (key == pc::key_right && copy_line_on())
            return copy_from_line(ed, escflag);
        return edit_step::go_on;
    }
    if (key == pc::key_backspace)
        back_space(ed);
    else if (key >= 32 && key <= 126)
        type_char(ed, static_cast<unsigned char>(key));
    return edit_step::go_on;
}

// The inside of w as the editor's field, the cursor in its first cell.
line_editor editor_for(wptr w) {
    line_editor ed{};
    ed.first_col = w->xul + 1;
    ed.last_col = w->xul + w->xw - 2;
    ed.first_row = w->yul + 1;
    ed.last_row = w->yul + w->yh - 2;
    ed.cx = ed.first_col;
    ed.cy = ed.first_row;
    ed.attr = w->wndatr;
    return ed;
}

} // namespace

// Keys come straight from the console, not from the push-back stack. The
// window is cleared first; afterwards the window active before is active
// again and the cursor is hidden.
char *wgets(wptr w, int escflag) {
    char *result = scr_state.wgets_result;
    if (!w)
        return nullptr;
    clear_window(w);
    wptr was = nullptr;
    if (w != scr_state.active_window) {
        was = scr_state.active_window;
        selectwindow(w);
    }
    line_editor ed = editor_for(w);
    show_cursor_at(ed);
    setcursor(0, 13);
    edit_step step = edit_step::go_on;
    for (bool first = true; step == edit_step::go_on; first = false)
        step = handle_key(ed, pc::read_key(), escflag, first);
    std::memcpy(result, ed.line.c_str(), ed.line.size() + 1);
    gotoxyabs(ed.first_col, ed.first_row);
    if (was)
        selectwindow(was);
    setcursor(0, 0);
    if (step == edit_step::abandon)
        return nullptr;
    if (w == input_window())
        wprintf_with_emphasis(std::strcmp(result, "//") == 0 ? "DON'T KNOW" : result);
    return result;
}

} // namespace orv
