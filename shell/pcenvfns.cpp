// The shell's screens and window handles, with switchto and process_key
// in the form the screen toolkit needs to link; the shell fills them in.
#include "pcenvfns.h"

namespace orv {

screen_type *env = nullptr, *usr = nullptr, *ext = nullptr, *current = nullptr, *prev = nullptr;
wptr woutput = nullptr, winput = nullptr, kbwindow = nullptr, watchwindow = nullptr;
std::int16_t env_flag = 1;

// Exchanging the screen images is the shell's; nothing to show yet.
void switchto(int) {}

// No command is carried out yet: every code comes back as it is.
int process_key(int code) { return code; }

} // namespace orv
