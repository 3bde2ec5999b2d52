// The Display menu's views of the engine: its status, the goal stack and
// the rule queue, each in a window until Esc. The header of displays.cpp.
#pragma once

namespace orv {

void print_status_info();
void print_goalstack_info();
void print_rulelist_info();

} // namespace orv
