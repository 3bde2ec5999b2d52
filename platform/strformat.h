// printf into a std::string of whatever length the text needs: the one
// formatting helper of every program.
#pragma once

#include <cstdarg>
#include <string>

namespace pc {

// The text that vsnprintf would write for `fmt` and `ap`, whole; "" on a
// format error. `ap` is used once.
[[gnu::format(printf, 1, 0)]] std::string vformat(const char *fmt, va_list ap);

// The same for a variable argument list.
[[gnu::format(printf, 1, 2)]] std::string format(const char *fmt, ...);

} // namespace pc
