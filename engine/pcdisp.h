// The consultation dialogue and the value displays that the instructions
// use: asking a value, the override question, a variable's value and the
// display templates.
#pragma once

namespace orv {

// Asks the user for variable v; 1 when a value was obtained.
int ri_ask_variable_value(unsigned v);

// Asks whether the user overrides the value just assigned; 1 for yes.
int ri_ask_if_override();

// Prints v's value into the Output window (popup 0) or the Explain
// Facility window (popup 1).
void ri_display_variable_value(unsigned v, int popup);

// Shows display d's template from run-file position `offset` in the
// Output window, each pair of percent signs replaced by the next variable.
void ri_display_with_format(unsigned d, long offset);

} // namespace orv
