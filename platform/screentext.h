// Video memory as plain text: 25 lines of UTF-8 glyphs, trailing blanks
// dropped. The headless console writes screens this way; tests read them.
#pragma once

#include "texel.h"

#include <string>

namespace pc {

// One row of the screen as text.
std::string screen_line(const texel *cells, int row);

// All 25 rows, each ended by '\n'.
std::string screen_text(const texel *cells);

} // namespace pc
