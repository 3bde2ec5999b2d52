// The recording host: switchto only changes which screen counts as shown,
// process_key only records; both are what the toolkit's tests observe.
#include "recording_host.h"

#include "screentext.h"
#include "video.h"

namespace recording_host {

std::vector<int> switches;
std::vector<command> commands;
orv::screen_number shown = orv::consultation_screen, before = orv::consultation_screen;
orv::wptr woutput = nullptr, winput = nullptr, kbwindow = nullptr, watchwindow = nullptr;
int env_flag = 1;

namespace {

orv::screen_number screen_of(orv::wptr w) {
    if (w == woutput || w == winput)
        return orv::consultation_screen;
    if (w == kbwindow || w == watchwindow)
        return orv::environment_screen;
    return orv::no_screen;
}

bool is_shown(orv::screen_number n) { return n == shown; }

// Records n and makes the chosen screen the one shown.
void switchto(int n) {
    switches.push_back(n);
    orv::screen_number target = n >= orv::environment_screen && n <= orv::system_screen
                                    ? static_cast<orv::screen_number>(n)
                                    : n == 0 ? before : shown;
    before = shown;
    shown = target;
}

orv::wptr input_window() { return winput; }
orv::wptr output_window() { return woutput; }
bool copy_line_on() { return env_flag == 1; }

// Records the code and the menu rows on the screen; comes back unchanged.
int process_key(int code) {
    std::string rows;
    for (int y = 0; y < 12; ++y)
        rows += pc::screen_line(pc::vram(), y) + "\n";
    commands.push_back({code, rows});
    return code;
}

} // namespace

orv::toolkit_host host() {
    return {
        .screen_of = screen_of,
        .is_shown = is_shown,
        .switchto = switchto,
        .input_window = input_window,
        .output_window = output_window,
        .copy_line_on = copy_line_on,
        .process_key = process_key,
    };
}

void reset() {
    switches.clear();
    commands.clear();
    shown = before = orv::consultation_screen;
    woutput = winput = kbwindow = watchwindow = nullptr;
    env_flag = 1;
    orv::set_toolkit_host(host());
}

} // namespace recording_host
