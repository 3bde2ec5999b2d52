// The graphics operations of SHOW: a picture file (binary PGM or PPM) is
// read into memory and drawn over the whole text screen with shaded block
// characters, one cell per part of the picture, in the nearest of the
// sixteen screen colours. Graphics mode keeps the text screen aside and
// gives it back when it ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pc {

// Largest picture side, in pixels.
constexpr int picture_max_side = 4096;

// A picture as 8-bit RGB pixels, row by row.
struct picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes
};

enum class picture_result {
    ok,            // read; pixels missing at the file's end are black
    not_a_picture, // no binary PGM (P5) or PPM (P6) header
    too_large,     // a side above picture_max_side
};

// Reads a picture file from the start of `f`.
picture_result read_picture(std::FILE *f, picture &out);

// Enters graphics mode: the text screen and cursor are kept aside and the
// screen is blank. A second call while in graphics mode does nothing.
void initgraph();

// Blanks the graphics screen.
void cleardevice();

// Draws `pic` scaled to the whole screen; the headless console notes it in
// its screen log. Only in graphics mode.
void putimage(const picture &pic);

// Leaves graphics mode and puts the text screen and cursor back.
void closegraph();

// True while in graphics mode.
bool in_graphics_mode();

} // namespace pc
