// The Variables menu and Add watch: the dialogs that ask for a variable's
// name and then set or clear one of its flags, define, show, undefine or
// expand it, or watch it. The header of var_dialogs.cpp.
#pragma once

#include "records.h"

namespace orv {

// Carries out 2001 to 2008 and 5001 (Clear, Hide, Volunteer, Over ride,
// Define, Undefine, Expand, Show, Add watch).
void variable_command(int code);

// Show Variable (mode 0) or Define Variable (mode 1) on var: its name,
// type and value, and in mode 1 a new value read from the user.
void redefine_variable(var_type *var, int mode);

} // namespace orv
