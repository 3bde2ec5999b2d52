// The shell stand-in: switchto only changes which screen counts as shown,
// process_key only records; both are what the toolkit's tests observe.
#include "shell_double.h"

#include "screentext.h"
#include "video.h"

namespace orv {

namespace {
screen_type env_screen, usr_screen, ext_screen;
}

screen_type *env = &env_screen, *usr = &usr_screen, *ext = &ext_screen;
screen_type *current = &usr_screen, *prev = &usr_screen;
wptr woutput = nullptr, winput = nullptr, kbwindow = nullptr, watchwindow = nullptr;
std::int16_t env_flag = 1;

// Records n and makes the chosen screen the one shown.
void switchto(int n) {
    shell_double::switches.push_back(n);
    screen_type *target = n == 1 ? env : n == 2 ? usr : n == 3 ? ext : n == 0 ? prev : current;
    prev = current;
    current = target;
}

// Records the code and the menu rows on the screen; comes back unchanged.
int process_key(int code) {
    std::string rows;
    for (int y = 0; y < 12; ++y)
        rows += pc::screen_line(pc::vram(), y) + "\n";
    shell_double::commands.push_back({code, rows});
    return code;
}

} // namespace orv

namespace shell_double {

std::vector<int> switches;
std::vector<command> commands;

void reset() {
    switches.clear();
    commands.clear();
    orv::current = orv::prev = orv::usr;
    orv::woutput = orv::winput = orv::kbwindow = orv::watchwindow = nullptr;
    orv::env_flag = 1;
}

} // namespace shell_double
