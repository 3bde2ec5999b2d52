// The synthesis engine's entry points that the driver calls, in the order
// of a run. The engine itself is not part of this program yet: these steps
// make no goal tree and find no combination, so a run ends after its time
// line without designs.
#pragma once

#include "mld_model.h"

namespace mld {

// Applies the RESCHEDULE planning rules once to the parsed model.
void mld_apply_reschedule_rules();
// The goal tree: a deep copy of the top system (null while not built).
system_type *mld_generate_goal_tree();
// Sets the combination counters and the cycle values of the goal tree.
void mld_assign_counters(system_type *root);
// The number of combinations of a system (0 without a goal tree).
int mld_system_combinations(system_type *root);
// Synthesises combination `i` of `root`.
void mld_synthesise_system(system_type *root, int i, attr_type *parent_attr, system_type *parent_sys);

} // namespace mld
