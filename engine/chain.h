// Chaining and the inference trace. This far: the accessors of variables
// by number, their value text and the trace writer, which the instructions
// use; the chaining strategies join them here.
#pragma once

#include "ritypes.h"

namespace orv {

// The record of variable number v, through the map table (checked).
var_type *ri_get_variable_pointer(unsigned v);
const char *ri_get_variable_name(unsigned v);

// The value text of variable v, e.g. "5 [CF:80]"; valid until the next
// call, at most 499 characters.
const char *ri_get_variable_value(unsigned v);

// Appends a formatted line to "infer.log" when it is open.
[[gnu::format(printf, 1, 2)]] void ri_trace(const char *fmt, ...);

} // namespace orv
