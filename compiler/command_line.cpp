// The command line of vlx: "vlx <base> [-v]".
#include <cstring>
#include <new>

#include "vlx.h"
#include "vlx_state.h"

int vlx_yyparse();

namespace vlx {

// Runs one compilation and returns the exit status.
int vlx_main(int argc, char **argv) {
    try {
        std::fprintf(cs.yyerrfp, "%s\n\n", BANNER);
        if (argc < 2) {
            std::fprintf(cs.yyerrfp, "Usage:  vlx <filename>\n");
            return 1;
        }
        std::string base = argv[1];
        cs.vlx_filename = base + ".rl";
        cs.vlx_outfile = base + ".rbs";
        cs.vlx_debugfile = base + ".dbg";
        if (argc > 2 && std::strcmp(argv[2], "-v") == 0)
            cs.dbg_flag = 1;
        vlx_initialise_compiler();
        vlx_yyparse();
        vlx_wind_up();
        std::remove(EXPANDED_SOURCE);
        vlx_close_files();
        return 0;
    } catch (const exit_request &e) {
        vlx_close_files();
        return e.status;
    } catch (const std::bad_alloc &) {
        // The tables' containers ran out of memory, as ie_malloc would.
        message("\nInsufficient Memory");
        vlx_close_files();
        return 1;
    }
}

} // namespace vlx
