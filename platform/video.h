// Video memory and the BIOS video services: the 80 x 25 text screen as
// texel cells, the video mode, the cursor and window scrolling. Everything
// here works on memory; the console backend shows it.
#pragma once

#include "texel.h"

#include <cstdint>

namespace pc {

// The cells of the screen, row-major (cell (x, y) is vram()[y * 80 + x]).
// A caller may write through the pointer anywhere, so every row counts as
// changed (see take_changed_rows).
texel *vram();

// The same cells for reading, and for a writer that marks the rows it
// writes itself (mark_rows).
const texel *vram_cells();
texel *unmarked_vram();

// The rows of video memory written since the last take_changed_rows, as
// bits (row_bit): every writer here marks the rows it touches, a writer
// through unmarked_vram marks them with mark_rows. A row marked may still
// hold what it held; one not marked holds exactly that.
constexpr std::uint32_t all_rows = (1u << screen_rows) - 1;
constexpr std::uint32_t row_bit(int y) { return y >= 0 && y < screen_rows ? 1u << y : 0; }
void mark_rows(std::uint32_t rows);
std::uint32_t take_changed_rows();

// A copy of the screen, and putting one back.
screen_image save_screen();
void restore_screen(const screen_image &img);

// One cell; writes outside the screen are ignored, reads give a blank.
void put_cell(int x, int y, texel t);
texel get_cell(int x, int y);

// Video mode (service 00h sets it and clears the screen; 0Fh reads it
// with the active page, always 0). Mode 7 is the monochrome adapter.
void set_video_mode(int mode);
int video_mode();
int active_page();

// Cursor position (services 02h, 03h): 8-bit column and row, which may
// lie off the screen (then no cursor shows), as the BIOS allows.
void set_cursor_pos(int x, int y);
int cursor_x();
int cursor_y();

// Cursor shape (service 01h): scan lines start to end; bit 5 of start
// (0x20) hides the cursor.
void set_cursor_shape(int start, int end);
int cursor_start();
int cursor_end();
bool cursor_visible();

// Scrolls the rectangle (x, y)-(x1, y1) up by n lines (n > 0, service 06h)
// or down by -n (service 07h); n = 0, or a count at least the height,
// blanks it all. Freed lines are blanks in attribute a. The rectangle is
// cut to the screen.
void scroll_window(int n, int x, int y, int x1, int y1, int a);

// Blanks the screen in attribute 0x07 and homes the cursor, as the
// console's clear-screen does.
void clear_screen();

// Back to the start state: mode 3, blank screen, cursor at (0, 0) shaped
// as lines 6 to 7. For tests and a fresh start.
void video_reset();

// Counts changes of the mode, so the display knows to repaint.
unsigned video_mode_changes();

} // namespace pc
