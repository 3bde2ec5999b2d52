// lusmar: the number of service cores of a building. Reads the core position
// word ("center" or "sides") from the work file and writes the number of
// cores to it.
#include "ext_workfile.h"

#include <string>

namespace {

constexpr std::size_t word_max = 9;

} // namespace

int main() {
    std::string pos_core;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).word(pos_core, word_max).ok()) {
        return ext::ext_no_arguments();
    }
    if (pos_core == "center")
        return ext::ext_status(ext::ext_result_integer(1));
    if (pos_core == "sides")
        return ext::ext_status(ext::ext_result_integer(2));
    return ext::ext_status(ext::ext_no_result()); // another position has no number of cores
}
