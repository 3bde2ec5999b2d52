#include "design_check.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace trusscheck {

double member::length(const std::vector<node> &n) const {
    return std::hypot(n[fn].x - n[bn].x, n[fn].y - n[bn].y);
}

analysis read_results(const std::filesystem::path &file) {
    analysis a;
    std::ifstream in(file);
    std::string shape, dir;
    int nn = 0, nm = 0;
    in >> a.span >> a.rise >> a.panels >> a.slope >> shape >> dir >> nn >> nm;
    a.nodes.resize(nn + 1);
    a.members.resize(nm + 1);
    for (int k = 1; k <= nn; ++k) {
        int no = 0;
        in >> no >> a.nodes[k].x >> a.nodes[k].y;
    }
    for (int k = 1; k <= nm; ++k) {
        member &m = a.members[k];
        in >> m.no >> m.bn >> m.fn >> m.type >> m.dl >> m.ll >> m.wl;
    }
    if (!in)
        a.members.clear();
    return a;
}

std::vector<angle> read_angles(const std::filesystem::path &file) {
    std::vector<angle> t;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        angle s;
        double tf, ixx, cxx, zxx, depth, width;
        if (row >> s.name >> tf >> s.wt >> s.area >> ixx >> s.rxx >> cxx >> s.rvv >> zxx >> depth >> width)
            t.push_back(s);
    }
    return t;
}

std::vector<channel> read_channels(const std::filesystem::path &file) {
    std::vector<channel> t;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        channel c;
        double area, depth, width, tf, tw, ixx, rxx, iyy, ryy, cyy;
        if (row >> c.name >> c.wt >> area >> depth >> width >> tf >> tw >> ixx >> c.zxx >> rxx >> iyy >> c.zyy >>
            ryy >> cyy)
            t.push_back(c);
    }
    return t;
}

bool read_design(const std::filesystem::path &file, design &d) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() < 9)
        return false;
    for (std::size_t k = 0; k < 7; ++k)
        d.head.push_back(std::stod(lines[k]));
    std::size_t end = lines.size();
    if (lines[end - 2] != "PURLIN")
        return false;
    d.purlin = lines[end - 1];
    std::size_t at = end - 2;
    while (at >= 4 && lines[at - 3] == "GROUP") {
        d.groups.insert(d.groups.begin(), {std::stoi(lines[at - 4]), lines[at - 2], lines[at - 1]});
        at -= 4;
    }
    return !d.groups.empty();
}

double allowable_compression(double sr) {
    // Secant-type formula with n = 1.4, fy = 250 N/mm2, Euler stress from
    // E = 2e5 N/mm2; 0.6 of its result, in kgf/cm2 (10 x N/mm2).
    const double pi = std::acos(-1.0);
    double fcc = pi * pi * 2.0e5 / (sr * sr);
    double n = 1.4, fy = 250.0;
    return 10.0 * 0.6 * fcc * fy / std::pow(std::pow(fcc, n) + std::pow(fy, n), 1.0 / n);
}

std::vector<need> group_needs(const analysis &a, int type) {
    const double eps = 0.001;
    std::vector<need> g;
    for (std::size_t k = 1; k < a.members.size(); ++k) {
        const member &m = a.members[k];
        if (m.type != type)
            continue;
        need n;
        n.no = m.no;
        n.f1 = m.dl + m.ll;
        n.f2 = m.dl + m.wl;
        n.length = m.length(a.nodes);
        if (n.f1 < -eps)
            n.limit = 180; // compressed by dead and live load
        else if (n.f1 > eps && n.f2 < -eps)
            n.limit = 350; // a tie that wind reverses
        else if (n.f2 < -eps)
            n.limit = 250; // compressed by wind only
        else
            n.limit = 400; // always in tension
        g.push_back(n);
    }
    return g;
}

std::string shortfall(const std::vector<need> &g, const angle &s, int n) {
    double r = n == 2 ? s.rxx : s.rvv;
    double area = n * s.area;
    std::ostringstream why;
    for (const need &m : g) {
        double sr = 0.85 * m.length * 100.0 / r;
        double compression = std::max({0.0, -m.f1, -m.f2});
        double tension = std::max({0.0, m.f1, m.f2});
        if (sr > m.limit * (1 + 1e-9))
            why << "member " << m.no << " slenderness " << sr << " > " << m.limit << "; ";
        if (compression > area * allowable_compression(sr) / 102.0 * (1 + 1e-5))
            why << "member " << m.no << " compression " << compression << " kN; ";
        if (tension > area * 1500.0 / 102.0 * (1 + 1e-5))
            why << "member " << m.no << " tension " << tension << " kN; ";
    }
    return why.str();
}

std::string lightest(const std::vector<need> &g, const std::vector<angle> &table, int n) {
    for (const angle &s : table)
        if (shortfall(g, s, n).empty())
            return s.name;
    return "";
}

purlin_loads purlin_moments(double dl, double ll, double wl, double spacing, double slope) {
    // kN per m of purlin to kgf per cm is x 1.02; w L^2 / 10 with L in cm.
    double l2 = spacing * 100.0 * spacing * 100.0;
    double gravity = (dl + ll) / spacing * 1.02, dead = dl / spacing * 1.02;
    double uplift = std::max(0.0, (wl - dl * std::cos(slope)) / spacing * 1.02);
    return {gravity * l2 / 10 * std::cos(slope), gravity * l2 / 10 * std::sin(slope), uplift * l2 / 10,
            dead * l2 / 10 * std::sin(slope)};
}

std::string lightest_purlin(const purlin_loads &m, const std::vector<channel> &table) {
    for (const channel &c : table)
        if (m.mx / c.zxx + m.my / c.zyy <= 1650.0 && m.mxw / c.zxx + m.myw / c.zyy <= 1650.0)
            return c.name;
    return "";
}

} // namespace trusscheck
