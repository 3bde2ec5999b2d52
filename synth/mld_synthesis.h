// The synthesis engine's entry points that the driver calls, in the order
// of a run. The engine itself is not part of this program yet: these steps
// synthesise nothing, so a run ends after its time line without designs.
// The goal tree is made by mld_generate_goal_tree (mld_copy.h).
#pragma once

#include "mld_model.h"

namespace mld {

// Applies the RESCHEDULE planning rules once to the parsed model.
void mld_apply_reschedule_rules();
// Sets the combination counters and the cycle values of the goal tree.
void mld_assign_counters(system_type *root);
// The number of combinations of a system (0 without a goal tree).
int mld_system_combinations(system_type *root);
// Synthesises combination `i` of `root`.
void mld_synthesise_system(system_type *root, int i, attr_type *parent_attr, system_type *parent_sys);

} // namespace mld
