// halvesk: the length or width of a building's service core. Reads the
// dimension word ("len" or "wid"), the peak population and the core position
// word ("center" or "sides") from the work file and writes the core's length
// or width to it.
#include "ext_workfile.h"

#include <string>

namespace {

constexpr std::size_t word_max = 9;

struct core_size {
    const char *dimension, *position;
    double crowded, other; // peak population above 200, and up to 200
};

const core_size sizes[] = {
    {"len", "center", 25.0, 20.0},
    {"len", "sides", 20.0, 15.0},
    {"wid", "center", 15.0, 10.0},
    {"wid", "sides", 10.0, 10.0},
};

} // namespace

int main() {
    std::string bld_dim, pos_core;
    float peak_pop = 0;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).word(bld_dim, word_max).integer(code).real_single(peak_pop).integer(code)
                     .word(pos_core, word_max).ok()) {
        return ext::ext_no_arguments();
    }
    if (bld_dim != "len" && bld_dim != "wid")
        return 0; // nothing written: the work file keeps its argument lines
    for (const core_size &s : sizes) {
        if (bld_dim == s.dimension && pos_core == s.position) {
            return ext::ext_status(ext::ext_result_real(peak_pop > 200.0 ? s.crowded : s.other));
        }
    }
    return ext::ext_status(ext::ext_no_result()); // another position has no core size
}
