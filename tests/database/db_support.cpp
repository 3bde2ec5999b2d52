/*
 * Gives each database test a clean start and end by resetting both global states and removing the
 * temporary folder, and supplies the builders and probes the tests call. A fatal end is caught by
 * running the calls inside interp::run_in in a scratch folder, so the test itself goes on. Its
 * printed text can then be compared with the one tessar builds.
 */
#include "db_support.h"

#include <filesystem>

#include "dbms.h"
#include "interp_support.h"
#include "runprog.h"
#include "tempdir.h"

namespace dbtest {

void database::SetUp() {
    orv::db_install_dbms_host();
    orv::db_state.reset();
    orv::dbms_state.reset();
    pc::temp_folder_remove();
}

void database::TearDown() {
    orv::db_state.reset();
    orv::dbms_state.reset();
    // Assigned after the reset, so the loader is loadDatabases again whatever the test put here.
    orv::dbms_state.load_databases = orv::loadDatabases;
    pc::temp_folder_remove();
}

orv::relation_type *make(const char *name, const std::string &types, unsigned capacity) {
    return orv::db_create_rel(name, static_cast<unsigned>(types.size()), types.data(), capacity);
}

std::vector<orv::VALUE> ints(std::initializer_list<int> v) {
    std::vector<orv::VALUE> out;
    for (int i : v) {
        orv::VALUE x{};
        x.Int = static_cast<std::int16_t>(i);
        out.push_back(x);
    }
    return out;
}

fatal catch_fatal(const std::function<void()> &calls) {
    testsupport::scratch_dir dir;
    interp::outcome o = interp::run_in(dir, [&] {
        calls();
        return 0;
    });
    fatal f;
    f.status = o.status;
    f.printed = o.status != 0 ? o.printed : "";
    return f;
}

std::string tessar(const std::string &operation, const std::string &message) {
    return "\nERROR in TESSAR:" + operation + "\"" + message + "\"\n";
}

std::string file_bytes(const orv::relation_type *r) { return testsupport::read_file(r->f_name); }

} // namespace dbtest
