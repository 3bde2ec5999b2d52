// The screen toolkit's state: the screen memory in use, the viewport, the
// key push-back stack, the pop-up window stack with its colour packs, the
// copy line and the line editor's result; one object with one reset.
#pragma once

#include <cstdint>
#include <string>

#include "popup.h"
#include "scrnio.h"
#include "video.h"
#include "window_io.h"

namespace orv {

struct screen_state {
    // The screen memory in use and its segment (its writers mark the rows
    // they change); the pages behind the segments that no adapter shows.
    texel *scrptr = pc::unmarked_vram();
    std::uint16_t wvpage = 0xB800;
    scrnarray spare_pages[3] = {};

    // Viewport (absolute, inclusive) and the attribute for blanked lines.
    std::int8_t wxul = 0, wyul = 0, wxlr = 79, wylr = 24;
    std::uint8_t wattr = 0x0F;

    // Key push-back stack: slots 1..buffer_cursor hold pushed keys, slot 0
    // stays 0.
    std::int16_t buffer_key[key_buffer_slots] = {};
    std::int16_t buffer_cursor = 0;

    // The window stack: the base window, the top and the active window.
    wptr base_window = nullptr, stktop = nullptr, active_window = nullptr;

    // The colour packs; on a monochrome adapter initwindows gives four of
    // them monochrome values.
    colorpak invcolors = first_invcolors, monocolors = first_monocolors, errcolors = first_errcolors,
             tccolors = first_tccolors, inputcolors = first_inputcolors, defcolors = first_defcolors,
             wrncolors = first_wrncolors, msgcolors = first_msgcolors, watchcolors = first_watchcolors;

    // The copy line of the line editor's Right arrow (record_buffer_string).
    std::string buffer_string;

    // What wgets returns: the last line typed.
    char wgets_result[line_buffer_size] = {};

    // Back to the start: every window freed (without touching the screen),
    // the colour packs, the viewport, the push-back stack and the copy line
    // as at program start, the screen memory page 0.
    void reset();
};

// The toolkit's one state.
extern screen_state scr_state;

} // namespace orv
