// Helpers of the grammar tests: compiling a rule base source with the real
// vlx in a fresh folder and picking out its console output and listing.
#pragma once

#include <string>

namespace grammar {

struct compiled {
    int status = -1;
    std::string console; // what vlx printed after its banner and the file name
    std::string listing; // the instruction part of base.dbg (with -v)
};

// Compiles `source` as "base.rl"; with `listing` vlx runs with "-v".
compiled compile(const std::string &source, bool listing = false);

// The instruction lines of a listing: everything before the writer's sections.
std::string instruction_part(const std::string &listing);

// `n` items joined by `sep`; `item` gets its number (from 1) appended when
// `numbered` is set, so the items are distinct names.
std::string series(int n, const std::string &item, const std::string &sep, bool numbered = false);

} // namespace grammar
