// Settings of the environment shell that the engine reads and writes. They
// are defined here until the shell exists, which then owns them.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

extern std::int16_t tab_spacing; // tab width, 3 to 8; 8 at start
extern std::string curr_rbase;   // name of the current rule base

} // namespace orv
