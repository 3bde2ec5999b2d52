// The shell settings the engine uses, with their start values.
#include "shellvars.h"

namespace orv {

std::int16_t tab_spacing = 8;
std::string curr_rbase;

} // namespace orv
