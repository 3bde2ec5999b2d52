// A compiled rule base as the linker sees it: the whole file, checked
// region by region, with the names it LOADs and its global variables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lnk {

// A refusal of the linker: the message names the file and the cause.
struct link_error {
    std::string message;
};

// Refuses the link with `message`.
[[noreturn]] void lnk_fail(std::string message);

// A variable with the GLOBAL flag.
struct rbs_global {
    std::string name;
    std::uint8_t type = 0;
};

// One compiled rule base, read and checked.
struct rbs_info {
    std::string file;                 // its file name, for messages
    std::vector<unsigned char> bytes; // the file, copied unchanged into the run file
    std::int32_t string_table_size = 0;
    std::int32_t code_size = 0;
    std::vector<std::string> loads;   // LOAD names, in the order of its LOAD list
    std::vector<rbs_global> globals;  // in declaration order
};

// Reads `file` and checks it: a placeholder header, regions that do not
// fit together or run past the end, a string table or code of 65536 bytes
// or more are refusals. A file that cannot be opened gives the open error
// in `open_error` and an empty result (file name set, no bytes).
rbs_info rbs_read(const std::string &file, std::string &open_error);

// The name of a variable type code ("unknown" for another value).
const char *rbs_type_name(std::uint8_t type);

} // namespace lnk
