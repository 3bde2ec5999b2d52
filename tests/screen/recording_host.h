// The toolkit's host in its tests: it stands in for the environment shell,
// recording the screen switches and the command codes the toolkit asks
// for, with window handles and settings that the tests set.
#pragma once

#include "toolkit_host.h"

#include <string>
#include <vector>

namespace recording_host {

// The n of every switchto call, in order.
extern std::vector<int> switches;

// Every code given to process_key, with the screen's first rows as text
// at that moment.
struct command {
    int code;
    std::string screen;
};
extern std::vector<command> commands;

// The screen shown and the one shown before the last switch.
extern orv::screen_number shown, before;

// The windows of the consultation screen (Output and Input) and of the
// environment screen (source and watch); null until a test opens them.
extern orv::wptr woutput, winput, kbwindow, watchwindow;

// 1 in the interactive environment, where Right arrow copies.
extern int env_flag;

// The recording host.
orv::toolkit_host host();

// Records, screens, window handles and settings back to their start, and
// the recording host installed.
void reset();

} // namespace recording_host
