// Video memory and BIOS video services, held in memory.
#include "video.h"

#include "platform_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pc {

namespace {

// The one video adapter, in the platform state. Its place is taken on the
// first use and kept in a pointer that is null before any initialiser runs
// (the toolkit's state asks for video memory while the program starts):
// the cursor and the cells are read and written very often, and the test
// for the first use is then one comparison, out of the way.
video_state *the_video = nullptr;

[[gnu::cold, gnu::noinline]] video_state &first_video() {
    the_video = &platform().video;
    return *the_video;
}

[[gnu::always_inline]] inline video_state &video() { return the_video ? *the_video : first_video(); }

// Keeps v between lo and hi.
int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

} // namespace

texel *vram() {
    video().changed = all_rows;
    return video().cells.data();
}

const texel *vram_cells() { return video().cells.data(); }
texel *unmarked_vram() { return video().cells.data(); }

void mark_rows(std::uint32_t rows) { video().changed |= rows & all_rows; }

std::uint32_t take_changed_rows() {
    std::uint32_t rows = video().changed;
    video().changed = 0;
    return rows;
}

// Copies video memory.
screen_image save_screen() { return video().cells; }

// Copies an image into video memory.
void restore_screen(const screen_image &img) {
    video().cells = img;
    video().changed = all_rows;
}

// Stores one cell when (x, y) is on the screen.
void put_cell(int x, int y, texel t) {
    if (x >= 0 && x < screen_cols && y >= 0 && y < screen_rows) {
        video().cells[y * screen_cols + x] = t;
        video().changed |= 1u << y;
    }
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
    video().changed = all_rows;
    set_cursor_pos(0, 0);
}

int video_mode() { return video().mode; }
int active_page() { return 0; }

// Stores the position as the BIOS does, in a byte each.
void set_cursor_pos(int x, int y) {
    video_state &v = video();
    v.cx = x & 0xFF;
    v.cy = y & 0xFF;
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

namespace {

constexpr int gap_cells_max = 8; // at most this many cells beside the columns: one move

// Stores t into the n cells from p, eight cells to a store (the last
// eight of a row of eight or more in one, over cells already stored).
void fill_cells(texel *p, int n, texel t) {
    std::uint16_t one;
    std::memcpy(&one, &t, sizeof one);
    const std::uint64_t four = 0x0001000100010001ull * one;
    const std::uint64_t eight[2] = {four, four};
    if (n < 8) {
        for (int i = 0; i < n; ++i)
            p[i] = t;
        return;
    }
    for (int i = 0; i + 8 < n; i += 8)
        std::memcpy(p + i, eight, sizeof eight);
    std::memcpy(p + n - 8, eight, sizeof eight);
}

// Copies `rows` rows of the columns from x, G cells fewer than a row, from
// row `from` to row `to` in one move. That move also carries the G cells
// between one row's columns and the next row's (the row's right end and
// the next row's left start, adjacent in memory); those of the rows moved
// to are kept and put back after it.
template <int G>
void move_rows_past_gaps(texel *cells, int from, int to, int rows, int x) {
    constexpr int width = screen_cols - G;
    struct gap {
        texel cell[G];
    } kept[screen_rows];
    texel *gaps = cells + to * screen_cols + x + width; // the first gap after row `to`'s columns
#pragma GCC unroll 4
    for (int i = 0; i + 1 < rows; ++i)
        std::memcpy(&kept[i], gaps + i * screen_cols, sizeof(gap));
    std::memmove(cells + to * screen_cols + x, cells + from * screen_cols + x,
                 ((rows - 1) * screen_cols + width) * sizeof(texel));
#pragma GCC unroll 4
    for (int i = 0; i + 1 < rows; ++i)
        std::memcpy(gaps + i * screen_cols, &kept[i], sizeof(gap));
}

// Copies columns x..x1 of `rows` rows from row `from` to row `to` (the two
// may overlap). Whole rows, or rows with at most gap_cells_max cells
// outside the columns, go in one move; rows with more, one move each.
void move_rows(texel *cells, int from, int to, int rows, int x, int x1) {
    int width = x1 - x + 1;
    if (rows <= 0)
        return;
    switch (screen_cols - width) {
    case 0: // whole rows: one stretch of memory
        std::memmove(cells + to * screen_cols, cells + from * screen_cols, rows * screen_cols * sizeof(texel));
        return;
    case 1: return move_rows_past_gaps<1>(cells, from, to, rows, x);
    case 2: return move_rows_past_gaps<2>(cells, from, to, rows, x);
    case 3: return move_rows_past_gaps<3>(cells, from, to, rows, x);
    case 4: return move_rows_past_gaps<4>(cells, from, to, rows, x);
    case 5: return move_rows_past_gaps<5>(cells, from, to, rows, x);
    case 6: return move_rows_past_gaps<6>(cells, from, to, rows, x);
    case 7: return move_rows_past_gaps<7>(cells, from, to, rows, x);
    case gap_cells_max: return move_rows_past_gaps<gap_cells_max>(cells, from, to, rows, x);
    default:
        for (int i = 0; i < rows; ++i) {
            int k = to < from ? i : rows - 1 - i; // overlapping rows in the order that keeps them
            std::memmove(cells + (to + k) * screen_cols + x, cells + (from + k) * screen_cols + x,
                         width * sizeof(texel));
        }
    }
}

} // namespace

// Moves whole rows of the rectangle, then blanks the freed ones.
void scroll_window(int n, int x, int y, int x1, int y1, int a) {
    x = clamp(x, 0, screen_cols - 1);
    x1 = clamp(x1, 0, screen_cols - 1);
    y = clamp(y, 0, screen_rows - 1);
    y1 = clamp(y1, 0, screen_rows - 1);
    if (x > x1 || y > y1)
        return;
    video_state &v = video();
    v.changed |= (all_rows >> (screen_rows - 1 - y1)) & ~((1u << y) - 1);
    int height = y1 - y + 1;
    int count = (n == 0 || n >= height || -n >= height) ? height : (n > 0 ? n : -n);
    texel *c = v.cells.data();
    if (n > 0 && count < height)
        move_rows(c, y + count, y, height - count, x, x1);
    if (n < 0 && count < height)
        move_rows(c, y, y + count, height - count, x, x1);
    int first = n < 0 ? y : y1 - count + 1; // the freed rows
    const texel blank{' ', static_cast<std::uint8_t>(a)};
    for (int r = first; r < first + count; ++r)
        fill_cells(c + r * screen_cols + x, x1 - x + 1, blank);
}

// Blank screen in light grey on black, cursor home.
void clear_screen() {
    video().cells.fill(texel{' ', 0x07});
    video().changed = all_rows;
    set_cursor_pos(0, 0);
}

// Power-on state.
void video_reset() {
    auto &v = video();
    v.cells.fill(texel{' ', 0x07});
    v.changed = all_rows;
    v.mode = 3;
    v.cx = v.cy = 0;
    v.cstart = 6;
    v.cend = 7;
    v.mode_changes++;
}

unsigned video_mode_changes() { return video().mode_changes; }

} // namespace pc
