// taviro: the number of bents of a building frame. Reads the number of bays
// and the end framing word ("masonry_wall" or "end_braced_frame") from the
// work file and writes the number of bents to it.
#include "ext_workfile.h"

#include <string>

namespace {

constexpr std::size_t line_max = 29; // the rest of the framing word's line looked at

} // namespace

int main() {
    int no_bays = 0, code;
    std::string end_framing;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).integer(no_bays).integer(code).rest_of_line(end_framing, line_max).ok()) {
        return ext::ext_no_arguments();
    }
    // The whole rest of the line, with the blank before the word and its line feed.
    if (end_framing == " masonry_wall\n")
        return ext::ext_status(ext::ext_result_integer(no_bays - 1));
    if (end_framing == " end_braced_frame\n")
        return ext::ext_status(ext::ext_result_integer(no_bays + 1));
    return ext::ext_status(ext::ext_no_result()); // another framing has no number of bents
}
