// An independent check of a roof-truss design: the member forces from
// "results.out", the section tables, and the design the rules wrote to
// "design.out", worked again here by the steel code's rules without the
// rule base: each member group in compression over 0.85 of a member's
// length at the allowable stress of the axial formula, in tension at
// 1500 kgf/cm2 on the gross area, within the slenderness limit of its
// force pattern, and the channel purlin for gravity and uplift.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trusscheck {

struct node {
    double x = 0, y = 0;
};

struct member {
    int no = 0, bn = 0, fn = 0, type = 0; // type 1 rafter, 0 main tie, 2 strut, 3 sling
    double dl = 0, ll = 0, wl = 0;        // kN, tension positive
    double length(const std::vector<node> &n) const;
};

struct analysis {
    double span = 0, rise = 0, slope = 0;
    int panels = 0;
    std::vector<node> nodes;     // from 1; entry 0 unused
    std::vector<member> members; // from 1; entry 0 unused
};

// One row of "angle.dat" or "channel.dat" by its columns.
struct angle {
    std::string name;
    double wt = 0, area = 0, rxx = 0, rvv = 0;
};
struct channel {
    std::string name;
    double wt = 0, zxx = 0, zyy = 0;
};

// The design of a group as "design.out" records it.
struct group_record {
    int angles = 0;
    std::string type, section;
};
struct design {
    std::vector<double> head; // span, rise, spacing, panels, DL, LL, WL
    std::vector<group_record> groups;
    std::string purlin;
};

analysis read_results(const std::filesystem::path &file);
std::vector<angle> read_angles(const std::filesystem::path &file);
std::vector<channel> read_channels(const std::filesystem::path &file);
// The loads and the GROUP and PURLIN records at the end; false when the
// file does not end with them.
bool read_design(const std::filesystem::path &file, design &d);

// The allowable axial compressive stress in kgf/cm2 for a slenderness.
double allowable_compression(double slenderness);

// What a group needs: its members' forces under dead + live (f1) and
// dead + wind (f2), lengths in m and slenderness limits.
struct need {
    int no = 0;
    double f1 = 0, f2 = 0, length = 0, limit = 0;
};
std::vector<need> group_needs(const analysis &a, int type);

// Why angle `s`, `n` of them, cannot make the group ("" when it can).
std::string shortfall(const std::vector<need> &g, const angle &s, int n);

// The lightest angle of the table that makes the group, or "" for none.
std::string lightest(const std::vector<need> &g, const std::vector<angle> &table, int n);

// The purlin's bending moments in kgf cm under gravity (mx, my) and uplift
// (mxw, myw), and the lightest channel that keeps both within 1650 kgf/cm2.
struct purlin_loads {
    double mx = 0, my = 0, mxw = 0, myw = 0;
};
purlin_loads purlin_moments(double dl, double ll, double wl, double spacing, double slope);
std::string lightest_purlin(const purlin_loads &m, const std::vector<channel> &table);

} // namespace trusscheck
