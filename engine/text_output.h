// The one way the loader prints: text for the Output window.
#pragma once

namespace orv {

// Prints formatted text into the Output window.
[[gnu::format(printf, 1, 2)]] void ri_output(const char *fmt, ...);

} // namespace orv
