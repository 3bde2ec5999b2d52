// vlxlink, the rule base linker: gathers a main compiled rule base and
// every rule base it LOADs, transitively, into "runfile".
#pragma once

#include <string>
#include <vector>

#include "runfile.h"

namespace lnk {

// Reads "<base>.rbs" and, breadth first in the order of each LOAD list,
// every rule base it names, each once; refuses names over 11 characters,
// missing rule bases and globals declared with different types.
std::vector<link_entry> link_gather(const std::string &base);

// The program: "vlxlink <base>"; 0 when "runfile" was written, else 1.
int vlxlink_main(int argc, char **argv);

} // namespace lnk
