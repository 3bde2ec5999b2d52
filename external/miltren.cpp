// miltren: the x or y position of a building's service core. Reads the axis
// word ("x" or "y"), the number of cores, the core position word ("side" or
// "center"), the core dimension and the building dimension from the work file
// and writes the core's left x or bottom y to it.
#include "ext_workfile.h"

#include <optional>
#include <string>

namespace {

constexpr std::size_t flag_max = 1;
constexpr std::size_t word_max = 9;

// The core's left edge along x; none for a position or core count without one.
std::optional<double> left_x(int c_count, const std::string &pos_core, float core_dim, float bld_dim) {
    if (pos_core == "side" && c_count == 1)
        return 0.0;
    if (pos_core == "side" && c_count == 2)
        return bld_dim - core_dim;
    if (pos_core == "center")
        return (bld_dim - core_dim) / 2.0;
    return std::nullopt;
}

} // namespace

int main() {
    std::string flag, pos_core;
    int c_count = 0, code;
    float core_dim = 0, bld_dim = 0;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).word(flag, flag_max).integer(code).integer(c_count).integer(code)
                     .word(pos_core, word_max).integer(code).real_single(core_dim).integer(code)
                     .real_single(bld_dim).ok()) {
        return ext::ext_no_arguments();
    }
    std::optional<double> v;
    if (flag == "x")
        v = left_x(c_count, pos_core, core_dim, bld_dim);
    else if (flag == "y")
        v = (bld_dim - core_dim) / 2.0;
    return ext::ext_status(v ? ext::ext_result_real(*v) : ext::ext_no_result());
}
