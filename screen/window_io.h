// Formatted output into windows, with wrap and scroll, and the line
// editor that reads one typed line inside a window. One header for the
// module: window_output.cpp and line_editor.cpp.
#pragma once

#include "popup.h"

#include <string>
#include <string_view>

namespace orv {

// One formatted text holds at most this many characters; longer ones are
// cut.
constexpr int format_buffer_size = 256;

// The line editor's result holds at most this many typed characters.
constexpr int line_buffer_size = 100;

// The copy line from which the line editor copies with Right arrow; the
// source viewer rewrites it with record_buffer_string (screen_state.h).
constexpr int copy_line_size = 200;

// Teletype writer in the viewport: from (x, y), wrapping at the right edge
// and scrolling at the bottom; an empty s gives n cells attribute a.
void wrthz(int x, int y, const char *s, int a, int n);

// The cursor to absolute column x of its row.
int crabs(int x);

// n line feeds inside the rectangle (x, y)-(x1, y1), scrolling it up on
// its bottom row; returns the cursor's new row.
int lfabs(int n, int x, int y, int x1, int y1, int a);

// Carriage return and line feed in the viewport.
void crlf();

// Formatted text at the active window's cursor, keeping the colours.
[[gnu::format(printf, 1, 2)]] void scrintf(const char *fmt, ...);

// Formatted text through prthz.
[[gnu::format(printf, 3, 6)]] void prthzf(int x, int y, const char *fmt, int a, int n, ...);

// Formatted text into window w, showing the screen that owns w first.
[[gnu::format(printf, 2, 3)]] void wprintf(wptr w, const char *fmt, ...);

// A text of any length into window w, in pieces the format buffer holds.
void wputtext(wptr w, std::string_view text);

// s in reverse video at the Output window's cursor.
void wprintf_with_emphasis(const char *s);

// Reads one line in window w; null for Enter as the first key, or for Esc
// when escflag is 1. The result stays valid until the next call.
char *wgets(wptr w, int escflag);

// Row y of the screen from column x to the right edge into the copy line.
void record_buffer_string(int x, int y);

} // namespace orv
