// Invariant checks that stay active in every build configuration, NDEBUG or
// not, so that the test suite, the sanitizer runs and the fuzzers check them.
// A failed check names the condition and its place on standard error and
// aborts: an invariant that does not hold means the program's own state is
// wrong, and going on would act on it.
#pragma once

namespace orv {

[[noreturn]] void check_failed(const char *cond, const char *file, int line, const char *func);

}  // namespace orv

#define ORV_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::orv::check_failed(#cond, __FILE__, __LINE__, __func__))
