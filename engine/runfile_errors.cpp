// Reporting a load error of the run-file reader.
#include "runfile_load.h"
#include "orvexit.h"
#include "text_output.h"

namespace orv {

// The line that names the cause of each load error.
const char *ri_read_error_cause(int code) {
    switch (code) {
    case LOAD_NO_FILE: return "Unable to open interface file\n";
    case LOAD_WRONG_FILE: return "Wrong interface file encountered\n";
    case LOAD_NO_MEMORY: return "Out of memeory while reading interface file\n";
    case LOAD_NO_RBASE: return "Specified rule base cannot be found in interface file\n";
    case LOAD_UNDEF_EXTERN:
        return "Undefined extern variable encounterd while reading interface file\n";
    default: return nullptr;
    }
}

// Prints the heading and the cause, closes the run file and ends the
// program with status 1. An unknown code prints only the heading.
void ri_display_read_error(int code) {
    ri_output("\nError while reading interface file\n");
    if (const char *line = ri_read_error_cause(code))
        ri_output("%s", line);
    ri_close_files();
    orv_exit(1);
}

} // namespace orv
