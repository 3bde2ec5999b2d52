// The terminal's size: whether it holds the 80 x 25 screen, and what the
// user is told when it does not.
#pragma once

#include <string>
#include <vector>

namespace pc {

// True when a terminal of cols x rows holds the whole screen.
bool term_size_fits(int cols, int rows);

// The refusal at start-up: the size needed, the size found and how to get
// it, in lines of fewer than 80 columns, each ending with a line end.
std::string term_too_small_message(int cols, int rows);

// The notice shown instead of the screen while a running program's
// terminal is too small: the size found and the size needed.
std::vector<std::string> term_small_notice(int cols, int rows);

} // namespace pc
