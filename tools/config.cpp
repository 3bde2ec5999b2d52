// config: the geometry of a roof truss. Reads "config.in" (span, rise,
// panels, shape, direction) and writes "config.out": the parameters with
// the roof slope in radians, the node and member counts, the nodes
// (number, x, y) and the members (number, first node, second node, type).
//
// Both shapes are statically determinate pin-jointed trusses on a pin at
// node 1 (x 0) and a roller at the last node (x span), with a bottom chord
// of equal panels and a vertical at every inner panel point:
//   A_Type: an even number of panels, the rafters rising to the ridge at
//     mid-span, the diagonals rising toward the ridge;
//   North_Light_Type: one rafter rising over the whole span to an end
//     vertical at x span, the diagonals rising toward it.
// Member types: 1 rafter, 0 main tie, and the web members 2 strut or 3
// sling as they carry compression or tension under equal gravity loads at
// the rafter nodes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "planetruss.h"

namespace {

struct truss_member {
    int a, b, type; // node numbers from 1
};

int fail(const std::string &text) {
    std::fprintf(stderr, "config: %s\n", text.c_str());
    return 1;
}

} // namespace

int main() {
    std::FILE *in = std::fopen("config.in", "r");
    if (in == nullptr)
        return fail("cannot open config.in");
    double span = 0, rise = 0;
    int panels = 0;
    char shape[64] = {}, dir[64] = {};
    int got = std::fscanf(in, "%lf%lf%d%63s%63s", &span, &rise, &panels, shape, dir);
    std::fclose(in);
    if (got != 5)
        return fail("config.in must hold span, rise, panels, shape and direction");
    if (!(span > 0) || !(rise > 0) || !std::isfinite(span) || !std::isfinite(rise))
        return fail("the span and the rise must be positive");
    const std::string kind = shape;
    const bool a_type = kind == "A_Type";
    if (!a_type && kind != "North_Light_Type")
        return fail("unknown truss shape [" + kind + "]: A_Type or North_Light_Type");
    if (panels < 1 || panels > 200 || (a_type && panels % 2 != 0))
        return fail(a_type ? "an A_Type truss needs an even number of panels, 2 to 200"
                           : "a North_Light_Type truss needs 1 to 200 panels");
    if (std::string(dir).size() > 19 || kind.size() > 19)
        return fail("the direction is longer than 19 characters");

    const double half = 0.5 * span;
    const double slope = a_type ? std::atan(rise / half) : std::atan(rise / span);
    auto top_y = [&](double x) { return a_type ? rise * (1.0 - std::fabs(x - half) / half) : rise * x / span; };

    // Nodes: 1 the left support, then each inner panel point's bottom and
    // top node, then (North_Light_Type) the top of the end vertical, and the
    // right support last.
    std::vector<planetruss::node> nodes;
    std::vector<int> bottom(panels + 1), top(panels + 1, 0);
    auto add = [&](double x, double y) {
        planetruss::node n;
        n.x = x;
        n.y = y;
        nodes.push_back(n);
        return static_cast<int>(nodes.size());
    };
    bottom[0] = add(0.0, 0.0);
    for (int i = 1; i < panels; ++i) {
        double x = span * i / panels;
        bottom[i] = add(x, 0.0);
        top[i] = add(x, top_y(x));
    }
    if (!a_type)
        top[panels] = add(span, rise);
    bottom[panels] = add(span, 0.0);
    auto top_of = [&](int i) { return (i == 0 || (i == panels && a_type)) ? bottom[i] : top[i]; };

    std::vector<truss_member> members;
    for (int i = 0; i < panels; ++i)
        members.push_back({top_of(i), top_of(i + 1), 1});
    for (int i = 0; i < panels; ++i)
        members.push_back({bottom[i], bottom[i + 1], 0});
    int last_vertical = a_type ? panels - 1 : panels;
    for (int i = 1; i <= last_vertical; ++i)
        members.push_back({top[i], bottom[i], 2});
    for (int i = 1; i + 1 < panels || (!a_type && i < panels); ++i) {
        bool rising = !a_type || i + 1 <= panels / 2;
        if (rising)
            members.push_back({bottom[i], top[i + 1], 2});
        else
            members.push_back({top[i], bottom[i + 1], 2});
    }

    // The web members' types from their forces under equal gravity loads.
    std::vector<planetruss::member> solver_members;
    for (const truss_member &m : members)
        solver_members.push_back({m.a - 1, m.b - 1});
    for (const truss_member &m : members)
        if (m.type == 1)
            nodes[m.a - 1].fy = nodes[m.b - 1].fy = -1.0;
    nodes.front().fix_x = nodes.front().fix_y = true;
    nodes.back().fix_y = true;
    std::vector<double> force;
    if (!planetruss::solve(nodes, solver_members, 1.0, force))
        return fail("the truss is a mechanism");
    for (std::size_t k = 0; k < members.size(); ++k)
        if (members[k].type == 2 && force[k] > 1e-9)
            members[k].type = 3;

    std::FILE *out = std::fopen("config.out", "w");
    if (out == nullptr)
        return fail("cannot write config.out");
    std::fprintf(out, "%.9f %.9f %d %.12f %s %s\n", span, rise, panels, slope, shape, dir);
    std::fprintf(out, "%zu %zu\n", nodes.size(), members.size());
    for (std::size_t j = 0; j < nodes.size(); ++j)
        std::fprintf(out, "%zu %.9f %.9f\n", j + 1, nodes[j].x, nodes[j].y);
    for (std::size_t k = 0; k < members.size(); ++k)
        std::fprintf(out, "%zu %d %d %d\n", k + 1, members[k].a, members[k].b, members[k].type);
    if (std::fclose(out) != 0)
        return fail("cannot write config.out");
    return 0;
}
