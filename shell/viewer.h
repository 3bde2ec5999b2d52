// The source viewer of the environment screen: the current rule base's
// source in the source window, browsed with the cursor keys, with the line
// the engine executes and the breakpoint line highlighted; and the shell's
// side of stepping, the breakpoint and go to cursor. The header of
// viewer.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Rows and text columns of the view inside the source window's frame.
constexpr int view_rows = 18;
constexpr int view_cols = 78;

// The largest source shown, in bytes, and the line feeds it may hold
// (fewer than this many).
constexpr long source_size_max = 65000;
constexpr int source_lines_max = 2000;

// Row attributes of the view: normal text, the active line, the
// breakpoint line.
constexpr std::uint8_t normal_attr = 0x1E;
constexpr std::uint8_t active_attr = 0x70;
constexpr std::uint8_t breakpoint_attr = 0x4F;

// What the viewer holds: the source, the frame on the screen, the view
// and its cursor.
struct viewer_state {
    // The source text: the file's characters with every line feed replaced
    // by a string end, and one more string end behind the last character.
    std::vector<char> buf;
    std::vector<std::size_t> lineptr = {0}; // start of each line in buf
    int nlines = 0;                         // line feeds read; the index of the last line
    long fsize = 0;                         // the file's size on disk

    int xul = 0, yul = 0, xlr = 79, ylr = 19; // the source window's corners
    int top = 0, bot = 0;     // first and last possible line in the view's first row
    int ptr = 0;              // the line in the view's first row
    int line = 0, column = 0; // line and text column under the cursor
    int curx = 1, cury = 1;   // the cursor's column and row in the frame

    // Forgets the source and puts the cursor on the first text cell of the
    // first line; the frame stays.
    void reset();
};

// The viewer's frame on the screen (the source window's corners).
void set_viewer_frame(int xul, int yul, int xlr, int ylr);

// Loads the source file `path` and browses it until the user chooses Go
// or Step; stepmode tells which. A missing or too big source ends the
// program.
void showfile(const std::string &path);

// The file's size into fsize; false when there is no such file.
bool getstatus(const std::string &path);

// Draws the view from line `first` with horizontal scroll `offset`, and
// the line and column indicator.
void scrdump(int first, int offset);

// Carries out a viewer key (Home, Up, PgUp, Left, Right, End, Down, PgDn).
void viewer_key(int key);

// True for the key codes viewer_key takes.
bool is_viewer_key(int key);

// 6006: shows the active line and makes the engine step.
void show_active_line();

// 6003: the engine runs to the cursor's line.
void goto_cursor();

// 6004: sets or clears the breakpoint on the cursor's line.
void toggle_breakpoint();

// Redraws the view as it stands (after the tab spacing changed).
void redraw_view();

// Puts the screen cursor on the viewer's cursor.
void place_viewer_cursor();

// Forgets the source and puts the viewer's cursor on the first text cell
// of the first line.
void reset_viewer();

// What the viewer holds, for tests: line and column under the cursor, the
// line at the view's top, the line feed count, and line k's text.
int viewer_line();
int viewer_column();
int viewer_top_line();
int viewer_nlines();
std::string_view viewer_text(int k);

} // namespace orv
