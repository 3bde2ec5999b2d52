// Writing "runfile": the magic, the directory position, each compiled rule
// base unchanged as a section, then the directory.
#pragma once

#include <string>
#include <vector>

#include "rbsfile.h"

namespace lnk {

// One rule base of the run file under its directory name.
struct link_entry {
    std::string name;
    rbs_info rb;
};

// The run file's bytes for `entries`, the main rule base first.
std::vector<unsigned char> runfile_image(const std::vector<link_entry> &entries);

// Writes `image` to a temporary file in the current folder and renames it
// to `target`, so a failure never leaves a half-written file behind.
void write_replacing(const std::string &target, const std::vector<unsigned char> &image);

} // namespace lnk
