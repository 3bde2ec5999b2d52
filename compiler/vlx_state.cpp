// The compilation state (see vlx_state.h).
#include "vlx_state.h"

#include "vlx.h"

namespace vlx {

vlx_state cs;

void vlx_state::reset() {
    vlx_close_files();
    vlx_free_goal_list(first_goal);
    vlx_scanner_reset();
    *this = vlx_state{};
}

} // namespace vlx
