// The compilation state (see vlx_state.h).
#include "vlx_state.h"

#include "vlx.h"

namespace vlx {

// Never destroyed: the end of the process returns its memory at once, where
// destroying the tables one allocation at a time took a tenth of the run on a
// large rule base. reset() empties it between compilations.
vlx_state &cs = *new vlx_state;

void vlx_state::reset() {
    vlx_close_files();
    vlx_free_goal_list(first_goal);
    vlx_scanner_reset();
    *this = vlx_state{};
}

} // namespace vlx
