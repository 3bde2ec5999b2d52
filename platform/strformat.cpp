// printf into a std::string: one pass into a small buffer for most texts,
// a second into a string of the length the first one measured.
#include "strformat.h"

#include <cstdio>

namespace pc {

std::string vformat(const char *fmt, va_list ap) {
    char small[512]; // most texts fit: one formatting pass
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap2);
    va_end(ap2);
    if (n <= 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string buf(static_cast<size_t>(n), '\0');
    std::vsnprintf(buf.data(), buf.size() + 1, fmt, ap);
    return buf;
}

std::string format(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    return text;
}

} // namespace pc
