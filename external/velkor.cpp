// velkor: the number of gear stages (rows) for a speed reduction. Reads the
// input and output speeds from the work file and the standard stage ratios
// from "tables.dat"; writes the number of stages to the work file, and the
// three stage ratios and output speeds to "rat_data.dat" and "vel_data.dat".
#include "ext_workfile.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t table_size = 31;
constexpr double smallest_stage = 1.06; // a smaller ratio is not worth a stage
constexpr double largest_stage = 5.91;
constexpr double grid = 18.0;           // stage ratios are whole eighteenths

// Rounds x to the grid of eighteenths; a fraction of exactly 0.5 rounds down.
double recalc(double x) {
    double y = grid * x;
    double w = std::floor(y);
    double f = y - w;
    return f > 0.5 ? (w + 1.0) / grid : w / grid;
}

// The ratio of one stage for the remaining reduction `ratio`, which is divided
// by it; none when the table has no pair of neighbours around the ratio.
std::optional<double> stage_ratio(double &ratio, const std::vector<double> &data) {
    if (ratio < smallest_stage)
        return 1.0;
    double r;
    if (ratio > largest_stage) {
        r = recalc(largest_stage);
    } else {
        std::size_t j = 0;
        while (j < data.size() && !(data[j] >= ratio))
            ++j;
        if (j == 0 || j == data.size())
            return std::nullopt;
        // The nearer neighbour; a tie takes the smaller ratio.
        r = recalc(data[j] - ratio >= ratio - data[j - 1] ? data[j - 1] : data[j]);
    }
    ratio /= r;
    return r;
}

// The number of leading stages whose ratio is not 1.0.
int count_rows(const double ratios[3]) {
    int n = 0;
    while (n < 3 && ratios[n] != 1.0)
        ++n;
    return n;
}

// The three values one per line, then "-1" without a line feed.
std::string side_file(const double v[3]) {
    return ext::ext_format("%lf\n%lf\n%lf\n-1", v[0], v[1], v[2]);
}

} // namespace

int main() {
    double speedin = 0, speedout = 0;
    int code;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).real(speedin).integer(code).real(speedout).ok()) {
        return ext::ext_no_arguments();
    }
    auto data = ext::ext_read_table("tables.dat", table_size);
    if (!data) {
        return ext::ext_status(ext::ext_no_result());
    }
    double ratio = speedin / speedout;
    double ratios[3];
    for (double &r : ratios) {
        auto s = stage_ratio(ratio, *data);
        if (!s) {
            return ext::ext_status(ext::ext_no_result());
        }
        r = *s;
    }
    double vels[3];
    vels[0] = speedin / ratios[0];
    vels[1] = vels[0] / ratios[1];
    vels[2] = vels[1] / ratios[2];
    bool result = ext::ext_result_integer(count_rows(ratios));
    bool rat = ext::ext_write_file("rat_data.dat", side_file(ratios));
    bool vel = ext::ext_write_file("vel_data.dat", side_file(vels));
    return ext::ext_status(result && rat && vel);
}
