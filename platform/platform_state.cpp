// The platform layer's state object and its reset.
#include "platform_state.h"

#include "console.h"
#include "graphics.h"
#include "tempdir.h"

namespace pc {

platform_state &platform() {
    static platform_state s;
    return s;
}

void platform_state::reset() {
    pc_close();
    temp_folder_remove();
    graphics = graphics_state{};
    unsigned changes = video.mode_changes;
    video = video_state{};
    video.mode_changes = changes + 1;
    console = console_state{};
}

} // namespace pc
