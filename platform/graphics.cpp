// Picture files and their drawing in the text screen.
#include "graphics.h"

#include "console.h"
#include "platform_state.h"
#include "video.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace pc {

namespace {

// The sixteen screen colours as RGB.
constexpr std::array<std::array<int, 3>, 16> palette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// Code page 437 shades, from light to full block.
constexpr std::uint8_t shade_light = 0xB0, shade_medium = 0xB1, shade_dark = 0xB2,
                       full_block = 0xDB;

graphics_state &gs() { return platform().graphics; }

// Skips blanks and '#' comments of a header; false at the file's end.
bool skip_space(std::FILE *f) {
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '#') {
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        } else if (!std::isspace(c)) {
            std::ungetc(c, f);
            return true;
        }
    }
    return false;
}

// A decimal header number; false when none or above `limit`.
bool read_number(std::FILE *f, long limit, long &value) {
    if (!skip_space(f))
        return false;
    value = 0;
    int c, digits = 0;
    while ((c = std::fgetc(f)) != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
        ++digits;
    }
    if (c != EOF)
        std::ungetc(c, f);
    return digits > 0;
}

// One sample scaled to 0..255; false at the file's end.
bool read_sample(std::FILE *f, long maxval, std::uint8_t &v) {
    int hi = std::fgetc(f);
    if (hi == EOF)
        return false;
    long s = hi;
    if (maxval > 255) {
        int lo = std::fgetc(f);
        if (lo == EOF)
            return false;
        s = (s << 8) | lo;
    }
    if (s > maxval)
        s = maxval;
    v = static_cast<std::uint8_t>(s * 255 / maxval);
    return true;
}

// The pixels behind the header; those the file lacks stay black.
void read_pixels(std::FILE *f, long maxval, bool grey, picture &out) {
    std::size_t n = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    out.rgb.assign(n * 3, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t *px = &out.rgb[i * 3];
        if (grey) {
            if (!read_sample(f, maxval, px[0]))
                return;
            px[1] = px[2] = px[0];
        } else if (!read_sample(f, maxval, px[0]) || !read_sample(f, maxval, px[1]) ||
                   !read_sample(f, maxval, px[2])) {
            return;
        }
    }
}

// The palette colour nearest to (r, g, b).
int nearest_colour(int r, int g, int b) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// A cell for an average colour: the shade gives its brightest channel,
// the colour its hue at full brightness.
texel cell_for(int r, int g, int b) {
    int top = std::max(r, std::max(g, b));
    if (top < 24)
        return {' ', 0x00};
    int colour = nearest_colour(r * 255 / top, g * 255 / top, b * 255 / top);
    std::uint8_t ch = top < 80 ? shade_light : top < 144 ? shade_medium : top < 208 ? shade_dark : full_block;
    return {ch, static_cast<std::uint8_t>(colour)};
}

// The average colour of the pixels that fall into cell (cx, cy).
texel average_cell(const picture &pic, int cx, int cy) {
    int x0 = cx * pic.width / screen_cols, x1 = std::max(x0 + 1, (cx + 1) * pic.width / screen_cols);
    int y0 = cy * pic.height / screen_rows, y1 = std::max(y0 + 1, (cy + 1) * pic.height / screen_rows);
    long sum[3] = {0, 0, 0}, count = 0;
    for (int y = y0; y < y1 && y < pic.height; ++y) {
        for (int x = x0; x < x1 && x < pic.width; ++x) {
            const std::uint8_t *px = &pic.rgb[(static_cast<std::size_t>(y) * pic.width + x) * 3];
            for (int k = 0; k < 3; ++k)
                sum[k] += px[k];
            ++count;
        }
    }
    if (count == 0)
        return {' ', 0x00};
    return cell_for(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                    static_cast<int>(sum[2] / count));
}

} // namespace

picture_result read_picture(std::FILE *f, picture &out) {
    out = picture{};
    std::rewind(f);
    int p = std::fgetc(f), kind = std::fgetc(f);
    if (p != 'P' || (kind != '5' && kind != '6'))
        return picture_result::not_a_picture;
    long w = 0, h = 0, maxval = 0;
    constexpr long no_limit = 1L << 30;
    if (!read_number(f, no_limit, w) || !read_number(f, no_limit, h) ||
        !read_number(f, 65535, maxval) || maxval == 0 || w == 0 || h == 0)
        return picture_result::not_a_picture;
    int sep = std::fgetc(f); // exactly one blank ends the header
    if (sep == EOF || !std::isspace(sep))
        return picture_result::not_a_picture;
    if (w > picture_max_side || h > picture_max_side)
        return picture_result::too_large;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    read_pixels(f, maxval, kind == '5', out);
    return picture_result::ok;
}

void initgraph() {
    graphics_state &g = gs();
    if (g.on)
        return;
    g.saved_text = save_screen();
    g.saved_x = cursor_x();
    g.saved_y = cursor_y();
    g.saved_start = cursor_start();
    g.saved_end = cursor_end();
    g.on = true;
    set_cursor_shape(0x20, 0); // no cursor over a picture
    cleardevice();
}

void cleardevice() {
    if (!gs().on)
        return;
    for (int i = 0; i < screen_cells; ++i)
        vram()[i] = {' ', 0x00};
}

void putimage(const picture &pic) {
    if (!gs().on || pic.width <= 0 || pic.height <= 0)
        return;
    for (int cy = 0; cy < screen_rows; ++cy)
        for (int cx = 0; cx < screen_cols; ++cx)
            vram()[cy * screen_cols + cx] = average_cell(pic, cx, cy);
    note("picture " + std::to_string(pic.width) + " x " + std::to_string(pic.height));
}

void closegraph() {
    graphics_state &g = gs();
    if (!g.on)
        return;
    g.on = false;
    restore_screen(g.saved_text);
    set_cursor_shape(g.saved_start, g.saved_end);
    set_cursor_pos(g.saved_x, g.saved_y);
}

bool in_graphics_mode() { return gs().on; }

} // namespace pc
