// The linker's driver: the command line, the gathering of the rule bases
// and their checks across files, and the run file's replacement.
#include "vlxlink.h"

#include <cstdio>
#include <map>
#include <set>

#include "rbs_format.h"

namespace lnk {

namespace {

// A directory name: at most 11 characters.
void check_name(const std::string &name, const std::string &where) {
    if (name.size() > rbs::RBASE_NAME_MAX)
        lnk_fail("rule base name `" + name + "` (" + where + ") has more than " +
                 std::to_string(rbs::RBASE_NAME_MAX) + " characters");
}

// Reads a rule base that `where` names; a missing file is a refusal.
rbs_info read_named(const std::string &name, const std::string &where) {
    std::string open_error;
    rbs_info rb = rbs_read(name + rbs::RBS_SUFFIX, open_error);
    if (!open_error.empty())
        lnk_fail(rb.file + " (" + where + ") cannot be opened: " + open_error);
    return rb;
}

// A global variable must have one type in every rule base that declares it.
void check_global_types(const std::vector<link_entry> &entries) {
    std::map<std::string, std::pair<std::uint8_t, const std::string *>> seen;
    for (const link_entry &e : entries)
        for (const rbs_global &g : e.rb.globals) {
            auto [it, fresh] = seen.try_emplace(g.name, g.type, &e.rb.file);
            if (!fresh && it->second.first != g.type)
                lnk_fail("global variable `" + g.name + "` is " +
                         rbs_type_name(it->second.first) + " in " + *it->second.second +
                         " but " + rbs_type_name(g.type) + " in " + e.rb.file);
        }
}

} // namespace

std::vector<link_entry> link_gather(const std::string &base) {
    check_name(base, "given on the command line");
    std::vector<link_entry> entries;
    entries.push_back({base, read_named(base, "the main rule base")});
    std::set<std::string> listed{base};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> loads = entries[i].rb.loads;
        std::string where = "named in the LOAD list of " + entries[i].rb.file;
        for (const std::string &name : loads) {
            if (!listed.insert(name).second)
                continue;
            check_name(name, where);
            entries.push_back({name, read_named(name, where)});
        }
    }
    check_global_types(entries);
    return entries;
}

int vlxlink_main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage:  vlxlink <base>\n");
        return 1;
    }
    try {
        write_replacing(rbs::RUNFILE_NAME, runfile_image(link_gather(argv[1])));
    } catch (const link_error &e) {
        std::fprintf(stderr, "vlxlink: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}

} // namespace lnk
