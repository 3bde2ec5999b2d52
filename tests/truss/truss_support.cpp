#include "truss_support.h"

#include <filesystem>

#include "db_relation.h"
#include "dbms.h"
#include "fint.h"
#include "fms.h"
#include "fms_state.h"
#include "tempdir.h"
#include "userfns.h"

namespace trusstest {

call_result call(const testsupport::scratch_dir &dir, orv::orv_funcptr_type f, const std::vector<arg> &args) {
    orv::orv_install_userfns();
    if (orv::fms_chk_fr_exists("orvante_sysdata") == 1)
        orv::fms_del_frame("orvante_sysdata");
    orv::fms_create_frame("orvante_sysdata");
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string name = "attr" + std::to_string(k + 1);
        orv::fms_value_buffer v;
        if (auto *i = std::get_if<int>(&args[k]))
            v = orv::fms_int_value(static_cast<std::int16_t>(*i));
        else if (auto *d = std::get_if<double>(&args[k]))
            v = orv::fms_double_value(*d);
        else
            v = orv::fms_string_value(std::get<std::string>(args[k]));
        orv::fms_add_attr("orvante_sysdata", name, v.type);
        orv::fms_insert_val("orvante_sysdata", name, v, 1);
    }
    call_result r;
    r.o = interp::run_in(dir, [&] {
        r.type = f();
        return 0;
    });
    if (r.o.status == 0) {
        if (r.type == 3)
            r.integer = orv::orv_proc_value.Int;
        else if (r.type == 4)
            r.real = orv::orv_proc_value.Double;
        else if (r.type == 5)
            r.text = orv::orv_proc_value.String;
    }
    return r;
}

void copy_sections(const testsupport::scratch_dir &dir) {
    for (const char *name : {"angle.dat", "channel.dat", "isection.dat"})
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / name, dir.path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

void reset_all() {
    interp::reset_engine();
    orv::db_state.reset();
    orv::dbms_state.reset();
    pc::temp_folder_remove();
    orv::fint_install_services();
}

} // namespace trusstest
