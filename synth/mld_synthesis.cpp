// The synthesis steps of a run (see mld_synthesis.h).
#include "mld_synthesis.h"

#include "mld_copy.h"

namespace mld {

void mld_apply_reschedule_rules() {}

void mld_assign_counters(system_type *) {}

int mld_system_combinations(system_type *root) { return root == nullptr ? 0 : 1; }

void mld_synthesise_system(system_type *, int, attr_type *, system_type *) {}

} // namespace mld
