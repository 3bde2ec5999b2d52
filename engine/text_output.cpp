// Output of the engine's loader: formatted here, written by the dialogue
// into the Output window (the teletype before it is open).
#include "text_output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "dialogue_host.h"
#include "tty.h"

namespace orv {

// Formats the text (any length) and writes it into the Output window.
void ri_output(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = pc::vformat(fmt, ap);
    va_end(ap);
    ri_dialogue().output(text);
}

} // namespace orv
