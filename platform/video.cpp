// Video memory and BIOS video services, held in memory.
#include "video.h"

#include "platform_state.h"

#include <algorithm>

namespace pc {

namespace {

// The one video adapter.
video_state &video() { return platform().video; }

// Keeps v between lo and hi.
int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

} // namespace

texel *vram() { return video().cells.data(); }

// Copies video memory.
screen_image save_screen() { return video().cells; }

// Copies an image into video memory.
void restore_screen(const screen_image &img) { video().cells = img; }

// Stores one cell when (x, y) is on the screen.
void put_cell(int x, int y, texel t) {
    if (x >= 0 && x < screen_cols && y >= 0 && y < screen_rows)
        video().cells[y * screen_cols + x] = t;
}

// Reads one cell; off the screen a blank.
texel get_cell(int x, int y) {
    if (x >= 0 && x < screen_cols && y >= 0 && y < screen_rows)
        return video().cells[y * screen_cols + x];
    return texel{' ', 0x07};
}

// Setting a mode clears the screen, as the BIOS does.
void set_video_mode(int mode) {
    video().mode = mode;
    video().mode_changes++;
    video().cells.fill(texel{' ', 0x07});
    set_cursor_pos(0, 0);
}

int video_mode() { return video().mode; }
int active_page() { return 0; }

// Stores the position as the BIOS does, in a byte each.
void set_cursor_pos(int x, int y) {
    video().cx = x & 0xFF;
    video().cy = y & 0xFF;
}

int cursor_x() { return video().cx; }
int cursor_y() { return video().cy; }

// Stores the scan lines as given; visibility follows bit 5 of start.
void set_cursor_shape(int start, int end) {
    video().cstart = start & 0xFF;
    video().cend = end & 0xFF;
}

int cursor_start() { return video().cstart; }
int cursor_end() { return video().cend; }
bool cursor_visible() { return (video().cstart & 0x20) == 0; }

// Moves whole rows of the rectangle, then blanks the freed ones.
void scroll_window(int n, int x, int y, int x1, int y1, int a) {
    x = clamp(x, 0, screen_cols - 1);
    x1 = clamp(x1, 0, screen_cols - 1);
    y = clamp(y, 0, screen_rows - 1);
    y1 = clamp(y1, 0, screen_rows - 1);
    if (x > x1 || y > y1)
        return;
    int height = y1 - y + 1;
    int count = (n == 0 || n >= height || -n >= height) ? height : (n > 0 ? n : -n);
    auto &c = video().cells;
    auto row = [&](int r) { return c.begin() + r * screen_cols; };
    if (n > 0 && count < height)
        for (int r = y; r + count <= y1; ++r)
            std::copy(row(r + count) + x, row(r + count) + x1 + 1, row(r) + x);
    if (n < 0 && count < height)
        for (int r = y1; r - count >= y; --r)
            std::copy(row(r - count) + x, row(r - count) + x1 + 1, row(r) + x);
    int first = n < 0 ? y : y1 - count + 1; // the freed rows
    for (int r = first; r < first + count; ++r)
        std::fill(row(r) + x, row(r) + x1 + 1, texel{' ', static_cast<std::uint8_t>(a)});
}

// Blank screen in light grey on black, cursor home.
void clear_screen() {
    video().cells.fill(texel{' ', 0x07});
    set_cursor_pos(0, 0);
}

// Power-on state.
void video_reset() {
    auto &v = video();
    v.cells.fill(texel{' ', 0x07});
    v.mode = 3;
    v.cx = v.cy = 0;
    v.cstart = 6;
    v.cend = 7;
    v.mode_changes++;
}

unsigned video_mode_changes() { return video().mode_changes; }

} // namespace pc
