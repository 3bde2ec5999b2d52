// The platform layer's mutable state, in one object: the video adapter,
// the console, the picture screen and the temporary folder. What the
// signal handlers read is apart, in signal_shared (signals.h).
#pragma once

#include "console_backend.h"
#include "texel.h"

#include <memory>
#include <string>
#include <vector>

namespace pc {

struct video_state {
    screen_image cells;
    int mode = 3;
    int cx = 0, cy = 0;
    int cstart = 6, cend = 7;
    unsigned mode_changes = 0; // counts on across resets, so a display repaints

    video_state() { cells.fill(texel{' ', 0x07}); }
};

struct console_state {
    std::unique_ptr<console_backend> backend;
    bool terminal_open = false;
    bool terminal_opened_before = false; // only the first is refused for its size
};

// The text screen and cursor kept while a picture is shown.
struct graphics_state {
    bool on = false;
    screen_image saved_text{};
    int saved_x = 0, saved_y = 0, saved_start = 0, saved_end = 0;
};

// The private folder of temporary files and the files made in it; the
// fatal-signal clean-up reads them, so they change only with the fatal
// signals blocked.
struct temp_state {
    std::string folder; // empty while no folder exists
    std::vector<std::string> files;
    bool removal_set = false; // the removal at exit and on signals is set
};

struct platform_state {
    video_state video;
    console_state console;
    graphics_state graphics;
    temp_state temp;

    // Back to the start: the console closed, the temporary folder removed,
    // the picture screen left, the video adapter at power-on.
    void reset();
};

// The one platform state of the process.
platform_state &platform();

} // namespace pc
