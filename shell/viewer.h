// The source viewer of the environment screen: the current rule base's
// source in the source window, browsed with the cursor keys, with the line
// the engine executes and the breakpoint line highlighted; and the shell's
// side of stepping, the breakpoint and go to cursor. The header of
// viewer.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
