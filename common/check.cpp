// The failure path of ORV_CHECK.
#include "check.h"

#include <cstdio>
#include <cstdlib>

namespace orv {

[[noreturn]] void check_failed(const char *cond, const char *file, int line, const char *func)
{
    std::fprintf(stderr, "%s:%d: %s: invariant failed: %s\n", file, line, func, cond);
    std::fflush(stderr);
    std::abort();
}

}  // namespace orv
