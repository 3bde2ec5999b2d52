// Output of the engine's loader: into the Output window once it is open,
// through the console's teletype writer before that.
#include "rioutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "ioutil.h"
#include "pcenvfns.h"
#include "tty.h"

namespace orv {

// Formats the text (any length) and writes it into the Output window.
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
    if (woutput == nullptr) {
        pc::tty_write(buf);
        return;
    }
    // The window output formats at most format_buffer_size characters a call.
    constexpr std::size_t piece = format_buffer_size / 2;
    for (std::size_t at = 0; at < buf.size(); at += piece)
        wprintf(woutput, "%s", buf.substr(at, piece).c_str());
}

} // namespace orv
