// Output of the engine's loader. Until the window output exists the text
// goes through the console's teletype writer into video memory; this is the
// one place to switch to the Output window.
#include "rioutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tty.h"

namespace orv {

// Formats the text (any length, NUL characters of "%c" included) and
// writes it at the cursor.
void ri_output(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string buf(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(buf.data(), buf.size() + 1, fmt, ap2);
    va_end(ap2);
    pc::tty_write(buf);
}

} // namespace orv
