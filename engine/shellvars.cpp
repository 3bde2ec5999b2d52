// The shell settings the engine uses, with their start values.
#include "shellvars.h"

namespace orv {

std::int16_t env_flag = 1;
std::int16_t tab_spacing = 8;
std::string curr_rbase;

std::int16_t stepmode = 1;
std::int16_t actv_line = -1;
std::int16_t brkpt_line = -1;
std::int16_t stop_line = -1;
std::uint8_t inferencing_flag = 0;
std::int16_t actv_mode = 1;
std::FILE *logfile = nullptr;

} // namespace orv
