// sarbok: a building dimension as a percentage of a maximum dimension. Reads
// the maximum dimension and a word whose characters after the first give the
// percentage (as "p25") from the work file and writes the dimension to it.
#include "ext_workfile.h"

#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t line_max = 9;  // the rest of the word's line looked at
constexpr std::size_t digits_max = 5; // characters of it taken as the number

} // namespace

int main() {
    double max_dim = 0;
    std::string perc_str;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).real(max_dim).integer(code).blanks().rest_of_line(perc_str, line_max).ok()) {
        return ext::ext_no_arguments();
    }
    // The word without its first character, at most 5 characters, up to the line feed.
    std::string digits = perc_str.substr(1, digits_max);
    digits = digits.substr(0, digits.find('\n'));
    const char *start = digits.c_str();
    char *end = nullptr;
    double perc_value = std::strtod(start, &end);
    if (end == start) {
        return ext::ext_status(ext::ext_no_result()); // no number in the word
    }
    return ext::ext_status(ext::ext_result_real(perc_value * max_dim / 100.0));
}
