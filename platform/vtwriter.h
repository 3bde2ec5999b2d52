// Brings a VT terminal's display in line with the PC screen cells, sending
// only what changed since the last update. Pure: it returns the bytes.
#pragma once

#include "texel.h"

#include <string>
#include <vector>

namespace pc {

// What the screen should show: cells, cursor, and whether attributes are
// monochrome-adapter ones (video mode 7).
struct vt_frame {
    const texel *cells;
    int cursor_x, cursor_y;
    bool cursor_on;
    bool mono;
};

class vt_writer {
public:
    // The bytes that turn what the terminal shows into f. The first update,
    // and the first after invalidate, clears the terminal and paints all.
    std::string update(const vt_frame &f);

    // The same bytes appended to out, for a caller that reuses its buffer.
    void update(std::string &out, const vt_frame &f);

    // The terminal's contents are unknown (resized, or written by another
    // program): the next update repaints everything.
    void invalidate() { known_ = false; }

    // Bytes that hand the terminal back: plain attributes, autowrap on,
    // cursor shown at (x, y).
    std::string leave(int x, int y) const;
    void leave(std::string &out, int x, int y) const;

private:
    void write_row(std::string &out, const vt_frame &f, int row);
    void move_to(std::string &out, int x, int y);
    void set_attr(std::string &out, std::uint8_t attr, bool mono);

    screen_image shown_{};
    bool known_ = false;
    int attr_ = -1;        // attribute in force on the terminal; -1 unknown
    int tx_ = -1, ty_ = -1; // terminal cursor; -1 unknown
    int cursor_on_ = -1;   // cursor shown on the terminal; -1 unknown
};

// Bytes that replace what a cols x rows terminal shows with the lines
// (plain ASCII) centred on it, in plain attributes, the cursor hidden; a
// line wider than the terminal is cut at its right edge.
std::string vt_notice(const std::vector<std::string> &lines, int cols, int rows);

// Bytes that clear a VT terminal and put its cursor at the top left, for a
// program that writes to the terminal as a stream of text.
std::string vt_clear_screen();

// The SGR parameters of a PC attribute ("0;97;44" and the like).
std::string sgr_params(std::uint8_t attr, bool mono);

} // namespace pc
