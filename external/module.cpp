// module: how many standard gear modules fit a gear. Reads the height, the
// number of teeth and the diameter from the work file and the 9 standard
// modules from "mo_table.dat"; writes the position of the first fitting module
// to "put_mod.dat" and the number of fitting modules to the work file.
#include "ext_workfile.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t table_size = 9;

} // namespace

int main() {
    double height = 0, teeth = 0, dia = 0;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).real(height).integer(code).real(teeth).integer(code).real(dia).ok()) {
        return ext::ext_no_arguments();
    }
    double mo_uplim = height / (teeth + 18.0) * 1000.0;
    double mo_lolim = (dia / 2.0) * 1.0 / (teeth / 2.0 - 1.157) * 1000.0;
    auto data = ext::ext_read_table("mo_table.dat", table_size);
    if (!data) {
        return ext::ext_status(ext::ext_no_result());
    }
    std::string first;
    int mo_count = 0;
    for (std::size_t j = 0; j < data->size(); ++j) {
        double m = (*data)[j];
        if (mo_lolim <= m && m <= mo_uplim) {
            if (mo_count == 0)
                first = ext::ext_format(" %d\n", static_cast<int>(j + 1));
            ++mo_count;
        }
    }
    bool side = ext::ext_write_file("put_mod.dat", first); // empty when no module fits
    bool result = ext::ext_result_text(ext::ext_format("268 %d\n", mo_count));
    return ext::ext_status(side && result);
}
