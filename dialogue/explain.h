// Goal selection before a consultation, goal failure reports, and the
// explanations after it (What, How, What If; the Explain Facility).
#pragma once

#include <cstdint>
#include <vector>

#include "popup.h"
#include "records.h"

namespace orv {

struct goal_list_type;

// The goals to pursue: every top goal in order, or with goal selection on
// the goals the user picks in the goal tree.
goal_list_type *ri_get_goal_list();

// Shows one level of the goal tree in the Output window; returns how many
// of its goals have sub-goals.
int ri_display_goals(const std::vector<goal_type> &goals, int n, int level);

// Offers the options of a level (k goals with sub-goals) and returns 'a',
// 'b' or 'c'.
char ri_get_required_option(const std::vector<goal_type> &goals, int k, int level);

// Reports goal g: kind 1 it failed, kind 2 no rule concludes it.
void ri_display_chain_error(int kind, std::uint16_t goal);

// The run-mode explanations after a consultation.
void ri_activate_explain_facility();

// The environment's Explain Facility pop-up.
void ri_give_explanations();

// The chosen variable's number among the defined, not hidden variables;
// 12345 when there is none.
int ri_display_all_variables(int popup);

// The chosen variable's number among those the user, an initial value or
// READ gave; 12345 when there is none.
int ri_display_input_variables();

} // namespace orv
