// yelbrin: the number of floors of a building. Reads the required area, the
// building's length and width and the service area from the work file and
// writes the number of floors to it.
#include "ext_workfile.h"

#include <climits>
#include <cmath>

int main() {
    float req_area = 0, bld_l = 0, bld_w = 0, ser_area = 0;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).real_single(req_area).integer(code).real_single(bld_l).integer(code)
                     .real_single(bld_w).integer(code).real_single(ser_area).ok()) {
        return ext::ext_no_arguments();
    }
    // In single precision, as read: the area of a floor less its service area.
    float floor_area = bld_l * bld_w - ser_area;
    if (floor_area == 0.0f) {
        return ext::ext_status(ext::ext_no_result()); // no number of floors without a floor area
    }
    float per_floor = req_area / floor_area;
    double floors = std::trunc(per_floor + 1.0);
    if (!std::isfinite(floors) || floors < INT_MIN || floors > INT_MAX) {
        return ext::ext_status(ext::ext_no_result()); // more floors than an integer holds
    }
    return ext::ext_status(ext::ext_result_integer(static_cast<int>(floors)));
}
