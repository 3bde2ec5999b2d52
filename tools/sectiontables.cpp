// sectiontables: writes the steel section tables of the roof-truss example,
// "angle.dat", "channel.dat" and "isection.dat", into the folder given (the
// current one without an argument), from the nominal geometry of each
// rolled section.
//
// Every section is an outline of straight edges whose corners may be
// rounded: the root fillets between web and flange add steel, the toe
// radii at the flange tips take it away. The inner faces of the channel and
// beam flanges slope (6 degrees for channels, 8 for beams), with the
// nominal flange thickness measured half way along the outstand. The
// properties are integrated over the outline, the arcs drawn as fine chords;
// the equal angles are sharp-cornered (their radii are left out, which
// understates their area slightly). Lengths in the files are in cm, weights
// in kg/m for steel of 7850 kg/m3.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sectiongeometry.h"

namespace {

using sections::angle_dims;
using sections::beam_dims;
using sections::channel_dims;
using sections::properties;

void row(std::FILE *f, const std::string &name, const std::vector<double> &values) {
    std::fprintf(f, "%-15s", name.c_str());
    for (double v : values)
        std::fprintf(f, "%10.3f", v);
    std::fputc('\n', f);
}

// Writes one row per section of `series`, its columns given by `columns`.
template <typename Series, typename Columns>
bool write_table(const std::string &path, const Series &series, Columns columns) {
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return false;
    for (const auto &s : series)
        row(f, s.name, columns(s));
    return std::fclose(f) == 0;
}

// tf, wt, area, Ixx, rxx, cxx (centroid from the back of a leg), rvv,
// Zxx (to the tip of the leg), depth, width.
std::vector<double> angle_columns(const angle_dims &a) {
    properties p = sections::angle_properties(a);
    return {a.t / 10, p.weight(), p.area, p.ixx, std::sqrt(p.ixx / p.area), p.cx,
            std::sqrt(p.imin / p.area), p.ixx / (a.b / 10 - p.cx), a.b / 10, a.b / 10};
}

// wt, area, depth, width, tf, tw, Ixx, Zxx, rxx, Iyy, Zyy (to the flange
// tips), ryy, cyy (centroid from the back of the web).
std::vector<double> channel_columns(const channel_dims &c) {
    properties p = sections::channel_properties(c);
    double h = c.h / 10, b = c.b / 10;
    return {p.weight(), p.area, h, b, c.tf / 10, c.tw / 10, p.ixx, p.ixx / (h / 2), std::sqrt(p.ixx / p.area),
            p.iyy, p.iyy / (b - p.cx), std::sqrt(p.iyy / p.area), p.cx};
}

// The channel's columns without cyy, Zyy to the flange tips either side.
std::vector<double> beam_columns(const beam_dims &s) {
    properties p = sections::beam_properties(s);
    double h = s.h / 10, b = s.b / 10;
    return {p.weight(), p.area, h, b, s.tf / 10, s.tw / 10, p.ixx, p.ixx / (h / 2), std::sqrt(p.ixx / p.area),
            p.iyy, p.iyy / (b / 2), std::sqrt(p.iyy / p.area)};
}

} // namespace

int main(int argc, char **argv) {
    std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
    if (!write_table(dir + "angle.dat", sections::angle_series(), angle_columns) ||
        !write_table(dir + "channel.dat", sections::channel_series(), channel_columns) ||
        !write_table(dir + "isection.dat", sections::beam_series(), beam_columns)) {
        std::fprintf(stderr, "sectiontables: cannot write the tables into [%s]\n", dir.c_str());
        return 1;
    }
    return 0;
}
