// The source viewer: loads the current rule base's source into one buffer
// split into lines, draws 18 rows of it into the source window with the
// active and the breakpoint line in their colours, moves its cursor with
// the cursor keys (scrolling down and to the right), and carries out the
// commands of stepping, go to cursor and the breakpoint.
#include "viewer.h"
#include "screen_state.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

#include "command_codes.h"
#include "console.h"
#include "engine_state.h"
#include "interp.h"
#include "keycodes.h"
#include "orvexit.h"
#include "popup.h"
#include "screens.h"
#include "shell_state.h"
#include "scrnio.h"
#include "textfile.h"
#include "tty.h"
#include "video.h"
#include "window_io.h"

namespace orv {

namespace {

// The longest indicator text: five digits of line and of column.
constexpr int indicator_max = 21;

// Clears the screen, prints the message and ends the program.
[[noreturn]] void source_fatal(const std::string &msg) {
    pc::clear_screen();
    pc::set_cursor_pos(0, 0);
    pc::tty_write(msg);
    close_all_files();
    orv_exit(1);
}

// The source cannot be shown: the box, a key, and the end of the program.
[[noreturn]] void too_big() {
    cursor(0);
    beep();
    wptr box = nullptr;
    if (popupwindow(-1, -1, 40, 6, "", overlap, &scr_state.errcolors, box)) {
        prthz(-1, 0, "Source file too big to display", 0x4F, 0);
        prthz(-1, 1, "Run with -r option", 0x4F, 0);
        prthz(-1, 3, "Press any key to exit", 0x4F, 0);
    }
    int k = 0;
    getkey(k);
    pc::clear_screen();
    close_all_files();
    orv_exit(1);
}

// Length of line k (its characters, without the line feed).
int line_length(int k) {
    viewer_state &v = sh_state.viewer;
    std::size_t end = k < v.nlines ? v.lineptr[static_cast<std::size_t>(k) + 1] - 1 : v.buf.size() - 1;
    return static_cast<int>(end - v.lineptr[static_cast<std::size_t>(k)]);
}

// The horizontal scroll: the text column in the view's first column.
int offset() { return sh_state.viewer.column - (sh_state.viewer.curx - 1); }

// Reads the file's characters in text mode (CR before LF dropped) and
// splits them into lines; refuses a text of too many line feeds.
void split_lines(std::FILE *f) {
    viewer_state &v = sh_state.viewer;
    v.lineptr.assign(1, 0);
    v.nlines = 0;
    int c;
    while (v.buf.size() < static_cast<std::size_t>(v.fsize) && (c = pc::text_getc(f)) != EOF) {
        if (c != '\n') {
            v.buf.push_back(static_cast<char>(c));
            continue;
        }
        if (v.nlines + 1 >= source_lines_max)
            too_big();
        v.buf.push_back('\0');
        v.lineptr.push_back(v.buf.size());
        ++v.nlines;
    }
    v.buf.push_back('\0');
}

// The rule over the window's title and the file name in it.
void draw_title(const std::string &path) {
    viewer_state &v = sh_state.viewer;
    for (int x = 5; x < 75; ++x)
        putchatrabs(v.xul + x, v.yul, 0xC4, 0x1E);
    int len = static_cast<int>(path.size());
    putstratrabs(v.xul + 73 - len, v.yul, path.c_str(), 0x79, len);
}

// The attribute of line L's row.
std::uint8_t row_attr(int L) {
    viewer_state &v = sh_state.viewer;
    const engine_state &s = ri_state;
    if (L == s.brkpt_line && s.brkpt_line >= 0 && s.brkpt_line <= v.nlines)
        return breakpoint_attr;
    if (L == s.actv_line && s.actv_line >= 0 && s.actv_line <= v.nlines)
        return active_attr;
    return normal_attr;
}

// Draws line L from text column off into screen row y: tabs to the next
// stop, the rest of the row blank.
void draw_row(int L, int off, int y) {
    viewer_state &v = sh_state.viewer;
    const std::uint8_t a = row_attr(L);
    const int ts = std::clamp<int>(ri_state.tab_spacing, 1, view_cols);
    int s = 1;
    if (off < line_length(L)) {
        const char *p = &v.buf[v.lineptr[static_cast<std::size_t>(L)] + static_cast<std::size_t>(off)];
        for (const char *e = p + (line_length(L) - off); p < e && s <= view_cols; ++p) {
            if (*p != '\t') {
                putchatrabs(v.xul + s++, y, static_cast<unsigned char>(*p), a);
                continue;
            }
            do
                putchatrabs(v.xul + s++, y, ' ', a);
            while ((s - 1) % ts != 0 && s <= view_cols);
        }
    }
    for (; s <= view_cols; ++s)
        putchatrabs(v.xul + s, y, ' ', a);
}

// The indicator "Line N  Col M" over the window's top frame: 17 cells, or
// more for numbers of four digits and more, with the frame's rule drawn
// again right of a text shorter than the one before.
void draw_indicator() {
    viewer_state &v = sh_state.viewer;
    char curpos[40];
    int n = std::snprintf(curpos, sizeof curpos, "Line %3d  Col %3d", v.line + 1, v.column + 1);
    n = std::clamp(n, 17, indicator_max);
    putstratrabs(v.xul + 6, v.yul, curpos, 0x1E, n);
    for (int x = 6 + n; x < 6 + indicator_max; ++x)
        putchatrabs(v.xul + x, v.yul, 0xC4, 0x1E);
}

void redraw() { scrdump(sh_state.viewer.ptr, offset()); }

// After a key: the cursor shown on its cell, and the text from it to the
// end of the row as the line editor's copy line.
void show_cursor() {
    viewer_state &v = sh_state.viewer;
    cursor(1);
    place_viewer_cursor();
    record_buffer_string(v.xul + v.curx, v.yul + v.cury);
}

void key_left() {
    viewer_state &v = sh_state.viewer;
    if (v.curx > 1) {
        --v.curx;
        --v.column;
        draw_indicator();
    } else if (v.column > 0) {
        --v.column;
        redraw();
    }
}

void key_right() {
    viewer_state &v = sh_state.viewer;
    if (v.curx < view_cols) {
        ++v.curx;
        ++v.column;
        draw_indicator();
    } else if (line_length(v.line) > view_cols && v.column < line_length(v.line) - 1) {
        ++v.column;
        redraw();
    }
}

void key_up() {
    viewer_state &v = sh_state.viewer;
    if (v.cury > 1) {
        --v.cury;
        --v.line;
        draw_indicator();
    } else if (v.ptr > v.top) {
        --v.ptr;
        --v.line;
        redraw();
    }
}

void key_down() {
    viewer_state &v = sh_state.viewer;
    if (v.line >= v.nlines)
        return;
    ++v.line;
    if (v.cury < view_rows) {
        ++v.cury;
        draw_indicator();
    } else {
        ++v.ptr;
        redraw();
    }
}

void key_pgup() {
    viewer_state &v = sh_state.viewer;
    if (v.ptr == v.top) {
        v.cury = v.curx = 1;
        v.line = v.column = 0;
    } else if (v.ptr - view_rows >= v.top) {
        v.ptr -= view_rows;
        v.line -= view_rows;
    } else {
        v.ptr = v.top;
        v.line = v.top + v.cury - 1;
    }
    redraw();
}

void key_pgdn() {
    viewer_state &v = sh_state.viewer;
    if (v.ptr == v.bot) {
        v.cury = v.nlines - v.ptr + 1;
        v.curx = 1;
        v.line = v.nlines;
        v.column = 0;
    } else if (v.bot - view_rows >= v.ptr) {
        v.ptr += view_rows;
        v.line += view_rows;
    } else {
        v.ptr = v.bot;
        v.line = v.bot + v.cury - 1;
    }
    redraw();
}

} // namespace

void set_viewer_frame(int x0, int y0, int x1, int y1) {
    viewer_state &v = sh_state.viewer;
    v.xul = x0;
    v.yul = y0;
    v.xlr = x1;
    v.ylr = y1;
}

bool getstatus(const std::string &path) {
    viewer_state &v = sh_state.viewer;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    v.fsize = static_cast<long>(std::min<std::uintmax_t>(size, 0x7FFFFFFF));
    return true;
}

void showfile(const std::string &path) {
    viewer_state &v = sh_state.viewer;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        source_fatal("Could not find source file. Run with -r option\n");
    if (!getstatus(path)) {
        std::fclose(f);
        source_fatal("could not find the source file '" + path + "' \n");
    }
    cursor(1);
    gotoxyabs(v.xul + 1, v.yul + 1);
    v.nlines = 0;
    v.buf.clear();
    v.lineptr.assign(1, 0);
    bool refused = v.fsize > source_size_max;
    if (!refused) {
        try {
            v.buf.reserve(static_cast<std::size_t>(v.fsize) + 1);
        } catch (const std::bad_alloc &) {
            refused = true;
        }
    }
    if (refused) {
        std::fclose(f);
        too_big();
    }
    draw_title(path);
    struct closer {
        std::FILE *f;
        ~closer() { std::fclose(f); }
    } close_on_exit{f};
    split_lines(f);
    v.top = v.ptr = 0;
    v.bot = std::max(v.nlines - (view_rows - 1), 0);
    scrdump(v.ptr, 0);
    for (;;) {
        int code = get_and_convert_key();
        if (code == CMD_STEP) {
            ri_state.stepmode = 1;
            return;
        }
        if (code == CMD_GO || process_key(code) == CMD_GO) {
            ri_state.stepmode = 0;
            return;
        }
    }
}

void scrdump(int first, int off) {
    viewer_state &v = sh_state.viewer;
    draw_indicator();
    if (v.buf.empty())
        return; // no source loaded
    for (int r = 1; r <= view_rows && first + r - 1 <= v.nlines; ++r)
        draw_row(first + r - 1, off, v.yul + r);
}

bool is_viewer_key(int key) {
    switch (key) {
    case pc::key_home:
    case pc::key_up:
    case pc::key_pgup:
    case pc::key_left:
    case pc::key_right:
    case pc::key_end:
    case pc::key_down:
    case pc::key_pgdn: return true;
    default: return false;
    }
}

void viewer_key(int key) {
    viewer_state &v = sh_state.viewer;
    if (v.buf.empty())
        return; // nothing to browse
    switch (key) {
    case pc::key_home:
        v.column = 0;
        v.curx = 1;
        scrdump(v.ptr, 0);
        break;
    case pc::key_end:
        v.curx = view_cols;
        v.column = view_cols - 1;
        scrdump(v.ptr, 0);
        break;
    case pc::key_left: key_left(); break;
    case pc::key_right: key_right(); break;
    case pc::key_up: key_up(); break;
    case pc::key_down: key_down(); break;
    case pc::key_pgup: key_pgup(); break;
    case pc::key_pgdn: key_pgdn(); break;
    default: return;
    }
    show_cursor();
}

// The cursor's line becomes the active line; without a source (the
// engine run on its own) only the line is kept, and a line beyond the
// source (one changed since it was compiled) moves nothing.
void show_active_line() {
    viewer_state &v = sh_state.viewer;
    ri_state.stepmode = 1;
    const int a = ri_state.actv_line;
    if (a >= 0 && v.buf.empty()) {
        v.line = a;
    } else if (a >= 0 && a <= v.nlines) {
        v.line = a;
        if (a < v.ptr || a >= v.ptr + view_rows)
            v.ptr = std::min(std::max(a - 2, v.top), v.bot);
        v.cury = v.line - v.ptr + 1;
    }
    redraw();
    record_buffer_string(v.xul + v.curx, v.yul + v.cury);
}

void goto_cursor() {
    viewer_state &v = sh_state.viewer;
    ri_state.stop_line = static_cast<std::int16_t>(v.line);
    cursor(0);
    ri_state.stepmode = 0;
}

void toggle_breakpoint() {
    viewer_state &v = sh_state.viewer;
    engine_state &s = ri_state;
    if (s.brkpt_line == -1) {
        s.brkpt_line = static_cast<std::int16_t>(v.line);
    } else if (s.brkpt_line == v.line) {
        s.brkpt_line = -1;
    } else {
        beep();
        wptr box = nullptr;
        if (popupwindow(-1, -1, 70, 8, "", overlap, &scr_state.errcolors, box)) {
            char text[64];
            std::snprintf(text, sizeof text, "Breakpoint already set at line no: %d", s.brkpt_line + 1);
            prthz(-1, 1, text, 0x4F, 0);
            prthz(-1, 2, "Clear the earlier break point and reset current line", 0x4F, 0);
            prthz(-1, 5, "Press any key...", 0x4F, 0);
            int k = 0;
            getkey(k);
            rmvwindow(box);
        }
    }
    redraw();
}

void redraw_view() { redraw(); }

void place_viewer_cursor() {
    viewer_state &v = sh_state.viewer;
    gotoxyabs(v.xul + v.curx, v.yul + v.cury);
}

void viewer_state::reset() {
    std::vector<char>().swap(buf);
    lineptr.assign(1, 0);
    nlines = 0;
    top = bot = ptr = 0;
    line = column = 0;
    curx = cury = 1;
}

void reset_viewer() { sh_state.viewer.reset(); }

int viewer_line() { return sh_state.viewer.line; }
int viewer_column() { return sh_state.viewer.column; }
int viewer_top_line() { return sh_state.viewer.ptr; }
int viewer_nlines() { return sh_state.viewer.nlines; }

std::string_view viewer_text(int k) {
    viewer_state &v = sh_state.viewer;
    if (v.buf.empty() || k < 0 || k > v.nlines)
        return {};
    return {&v.buf[v.lineptr[static_cast<std::size_t>(k)]], static_cast<std::size_t>(line_length(k))};
}

} // namespace orv
