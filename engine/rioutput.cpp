// Output of the engine's loader: into the Output window once it is open,
// through the console's teletype writer before that.
#include "rioutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "screens.h"
#include "tty.h"
#include "window_io.h"

namespace orv {

// Formats the text (any length) and writes it into the Output window.
void ri_output(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = pc::vformat(fmt, ap);
    va_end(ap);
    if (woutput == nullptr)
        pc::tty_write(text);
    else
        wputtext(woutput, text);
}

} // namespace orv
