// Ending an in-process consultation of a test (see consult_reset.h).
#include "consult_reset.h"

#include <cstdio>

#include "console.h"
#include "control.h"
#include "intfread.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "video.h"

namespace consulttest {

void close_consultation() {
    pc::pc_close();
    if (orv::logfile)
        std::fclose(orv::logfile);
    orv::logfile = nullptr;
    orv::resetwindows();
    orv::woutput = orv::winput = nullptr;
    orv::scrnio_reset();
    pc::video_reset();
    orv::ri_clear_rbase_info();
    orv::ri_clear_global_variables();
    orv::ri_close_files();
}

} // namespace consulttest
