// Ending an in-process consultation of a test (see consult_reset.h).
#include "consult_reset.h"
#include "screen_state.h"
#include "shell_state.h"

#include <cstdio>

#include "console.h"
#include "control.h"
#include "engine_state.h"
#include "popup.h"
#include "runfile_load.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "video.h"

namespace consulttest {

void close_consultation() {
    pc::pc_close();
    orv::scr_state.reset();
    orv::sh_state.reset();
    pc::video_reset();
    orv::ri_state.reset(orv::reset_depth::start);
}

} // namespace consulttest
