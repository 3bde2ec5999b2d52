// The consultation dialogue: asking the user for a variable's value in the
// Output and Input windows, the integer reader, the volunteering and
// override questions, the question, explanation and display templates read
// from the run file, and a variable's value printed for the user.
#pragma once

#include <string>

#include "popup.h"
#include "records.h"

namespace orv {

// Longest text of the STRING answer menu's items joined by "/".
constexpr std::size_t menu_str_max = 5000;

// Widest item of the STRING answer menu, and most rows it shows at once.
constexpr int answer_menu_width = 50;
constexpr int answer_menu_rows = 16;

// Asks the user for variable number v; 1 when a value was obtained, 0 when
// the user did not know it (now or earlier: such a variable is never asked
// again).
int ri_ask_variable_value(unsigned v);

// Reads an integer in the Input window, asking again until one comes. With
// allow 0 the answer "//" is taken too: it returns 0 and int_value_string
// holds "//".
int ri_get_integer(int allow);

// Offers the user to give v's value now; 1 for yes.
int volunteering(unsigned v);

// Asks whether the user overrides the value just assigned; 1 for yes.
int ri_ask_if_override();

// Shows the template text at run-file position `offset` in the Output
// window, between line ends.
void ri_read_and_display(long offset);

// Shows the template text at run-file position `offset` in `window`.
void ri_read_and_expand(long offset, wptr window);

// The explanation pop-up of a variable: its EXPLAIN text over the whole
// screen until a key is pressed.
void expand_variable(const var_type *record);

// Shows display d's template from run-file position `offset` in the
// Output window, each pair of percent signs replaced by the next variable.
void ri_display_with_format(unsigned d, long offset);

// Appends a member with a copy of text and confidence conf to a GROUP.
void append_to_group_var(var_type &record, const std::string &text, int conf);

// Prints v's value into the Output window (popup 0) or the Explain
// Facility window (popup 1).
void ri_display_variable_value(unsigned v, int popup);

} // namespace orv
