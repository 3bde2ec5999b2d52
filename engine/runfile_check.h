// Inside the run-file reader: a value that fails a check abandons the load
// with a load error, which the loader entry points return.
#pragma once

#include <string>

namespace orv {

struct ri_load_failure {
    int code;
};

// Abandons the current load with `code`.
[[noreturn]] void ri_load_fail(int code);

// Reads a string offset, checks it against the loaded string table (load
// error 2 outside it) and returns a copy of the text.
std::string ri_read_checked_string();

} // namespace orv
