// Helpers of the grammar tests (see grammar_support.h).
#include "grammar_support.h"

#include "runprog.h"

namespace grammar {

namespace {

// Ends with the source name, so it has to change together with the "base.rl" that compile()
// writes.
const std::string CONSOLE_HEAD = "VLX Rule Base Compiler  Version 1.0\n\nbase.rl\n";

} // namespace

compiled compile(const std::string &source, bool listing) {
    testsupport::scratch_dir dir;
    dir.write("base.rl", source);
    std::vector<std::string> argv{VLX_PATH, "base"};
    if (listing)
        argv.push_back("-v");
    auto run = testsupport::run_program(argv, dir.path());
    compiled c;
    c.status = run.status;
    // A missing head is left in place, so that a comparison shows it.
    c.console = run.out.starts_with(CONSOLE_HEAD) ? run.out.substr(CONSOLE_HEAD.size()) : run.out;
    if (listing)
        c.listing = instruction_part(dir.read("base.dbg"));
    return c;
}

std::string instruction_part(const std::string &listing) {
    const std::string writer_start = "No of glob var";
    std::size_t at = 0;
    while (at < listing.size()) {
        // Tested at the start of a line only, so the same words further along in a line, for
        // instance in a quoted text, do not cut the listing.
        if (listing.compare(at, writer_start.size(), writer_start) == 0)
            return listing.substr(0, at);
        std::size_t end = listing.find('\n', at);
        // Without this stop npos + 1 would wrap to 0 and the search would start over for ever.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return listing;
}

std::string series(int n, const std::string &item, const std::string &sep, bool numbered) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        // Separators go between items only: 3, "V" and ", " numbered give "V1, V2, V3", and n = 0
        // gives an empty text.
        if (i > 1)
            s += sep;
        s += item;
        if (numbered)
            s += std::to_string(i);
    }
    return s;
}

} // namespace grammar
