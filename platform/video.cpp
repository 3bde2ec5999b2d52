// Video memory and BIOS video services, held in memory.
#include "video.h"

#include "platform_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pc {

namespace {

// The one video adapter, in the platform state (an object for the whole
// process, so its place is taken once: the cursor and the cells are read
// and written very often).
video_state &video() {
    static video_state &v = platform().video;
    return v;
}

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

namespace {

constexpr int edge_cells = 8; // the cells at each end of a row kept across a move

// For k = 0 to 8, eight cells of all ones bits in the first k (first[k]) or
// in the last k (last[k]), and of none in the rest: masks for the edges.
struct edge_masks {
    std::array<std::array<texel, edge_cells>, edge_cells + 1> first{}, last{};
    constexpr edge_masks() {
        for (int k = 0; k <= edge_cells; ++k)
            for (int c = 0; c < edge_cells; ++c) {
                first[k][c] = c < k ? texel{0xFF, 0xFF} : texel{0, 0};
                last[k][c] = c >= edge_cells - k ? texel{0xFF, 0xFF} : texel{0, 0};
            }
    }
};
constexpr edge_masks masks;

// Puts the cells of `kept` back into the eight cells at `cell` where
// `mask` is all ones; the others stay. Inline: it runs twice per row moved.
[[gnu::always_inline]] inline void put_back(texel *cell, const texel *kept,
                                            const std::array<texel, edge_cells> &mask) {
    std::uint64_t now[2], was[2], m[2];
    std::memcpy(now, cell, sizeof now);
    std::memcpy(was, kept, sizeof was);
    std::memcpy(m, mask.data(), sizeof m);
    for (int i = 0; i < 2; ++i)
        now[i] = (was[i] & m[i]) | (now[i] & ~m[i]);
    std::memcpy(cell, now, sizeof now);
}

// Copies columns x..x1 of `rows` rows from row `from` to row `to` (the two
// may overlap). Whole rows, or rows with at most eight cells outside the
// columns, go in one move, those cells being put back after it.
void move_rows(texel *cells, int from, int to, int rows, int x, int x1) {
    int width = x1 - x + 1, left = x, right = screen_cols - 1 - x1;
    auto at = [&](int r, int c) { return cells + r * screen_cols + c; };
    if (rows <= 0)
        return;
    if (width == screen_cols) { // whole rows: one stretch of memory
        std::memmove(at(to, 0), at(from, 0), rows * sizeof(screen_image) / screen_rows);
        return;
    }
    if (left + right > edge_cells) {
        for (int i = 0; i < rows; ++i) {
            int k = to < from ? i : rows - 1 - i; // overlapping rows in the order that keeps them
            std::memmove(at(to + k, x), at(from + k, x), width * sizeof(texel));
        }
        return;
    }
    struct edges {
        texel first[edge_cells], last[edge_cells];
    } kept[screen_rows];
    for (int i = 0; i < rows; ++i) {
        std::memcpy(kept[i].first, at(to + i, 0), sizeof kept[i].first);
        std::memcpy(kept[i].last, at(to + i, screen_cols - edge_cells), sizeof kept[i].last);
    }
    std::memmove(at(to, x), at(from, x), ((rows - 1) * screen_cols + width) * sizeof(texel));
    for (int i = 0; i < rows; ++i) {
        put_back(at(to + i, 0), kept[i].first, masks.first[left]);
        put_back(at(to + i, screen_cols - edge_cells), kept[i].last, masks.last[right]);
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
    video().changed |= (all_rows >> (screen_rows - 1 - y1)) & ~((1u << y) - 1);
    int height = y1 - y + 1;
    int count = (n == 0 || n >= height || -n >= height) ? height : (n > 0 ? n : -n);
    texel *c = video().cells.data();
    if (n > 0 && count < height)
        move_rows(c, y + count, y, height - count, x, x1);
    if (n < 0 && count < height)
        move_rows(c, y, y + count, height - count, x, x1);
    int first = n < 0 ? y : y1 - count + 1; // the freed rows, copies of one blank row
    std::array<texel, screen_cols> blanks;
    blanks.fill(texel{' ', static_cast<std::uint8_t>(a)});
    for (int r = first; r < first + count; ++r)
        std::memcpy(c + r * screen_cols + x, blanks.data() + x, (x1 - x + 1) * sizeof(texel));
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
