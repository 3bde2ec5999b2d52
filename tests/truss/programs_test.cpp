// The outside programs "config" and "truss" as real processes on real
// files, against hand statics: a triangle solved by hand, symmetric forces
// of a symmetric truss under symmetric load, every node in equilibrium,
// forces that do not change with E.A, the web members typed by the sign of
// their force under gravity, a mechanism refused, bad input refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "runprog.h"

using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

// Member k joins nodes a[k] and b[k], which index x and y, and has the type type[k]: 1 rafter, 0
// tie, 2 and 3 web members. The files count from 1, so configure() takes 1 off each node number
// and truss_dat() adds it again.
struct geometry {
    double span = 0, rise = 0, slope = 0;
    int panels = 0;
    std::string shape, dir;
    std::vector<double> x, y;            // nodes from 0
    std::vector<int> a, b, type;         // members from 0, nodes from 0
};

// Nodes and members are stored by position, so their numbers must run from 1 without a gap, which
// the checks in both loops make sure of.
geometry configure(const scratch_dir &dir, const std::string &line) {
    dir.write("config.in", line);
    auto r = run_program({CONFIG_PATH}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(dir.read("config.out"));
    geometry g;
    int nn = 0, nm = 0;
    in >> g.span >> g.rise >> g.panels >> g.slope >> g.shape >> g.dir >> nn >> nm;
    for (int j = 1; j <= nn; ++j) {
        int no = 0;
        double x = 0, y = 0;
        in >> no >> x >> y;
        EXPECT_EQ(no, j);
        g.x.push_back(x);
        g.y.push_back(y);
    }
    for (int k = 1; k <= nm; ++k) {
        int no = 0, a = 0, b = 0, t = 0;
        in >> no >> a >> b >> t;
        EXPECT_EQ(no, k);
        g.a.push_back(a - 1);
        g.b.push_back(b - 1);
        g.type.push_back(t);
    }
    // One check is enough for all the reads: a stream that has failed stays failed. If the header
    // cannot be read, the counts stay 0 and both loops are skipped.
    EXPECT_TRUE(static_cast<bool>(in));
    return g;
}

// "truss.dat" in the layout setupAnalysis writes; loads by node from 0.
std::string truss_dat(const geometry &g, const std::map<int, std::pair<double, double>> &loads, double e = 2e10,
                      double area = 0.00068) {
    // The stream writes six significant digits, so a coordinate that needs more would reach truss
    // rounded, while expect_equilibrium() works with the full value.
    std::ostringstream o;
    std::size_t nn = g.x.size(), nm = g.a.size();
    o << "1\nANALYSIS FOR DEAD LOADS\n" << nn << "," << nm << ",2,0,1,1,2\n";
    for (std::size_t j = 0; j < nn; ++j)
        o << j + 1 << ",1," << g.x[j] << "," << g.y[j] << "\n";
    for (std::size_t k = 0; k < nm; ++k)
        o << k + 1 << ",1," << g.a[k] + 1 << "," << g.b[k] + 1 << "\n";
    // The support lines are fixed to the first and last node: "1,1,1,1" is the pin, and the 0 in
    // the last node's line, as in "8,1,0,1", frees the roller horizontally. A geometry must
    // therefore have its supports at these two nodes.
    o << "1,1,1\n" << nm << "," << nm - 1 << ",1\n0\n1,1,1,1\n" << nn << ",1,0,1\n" << e << "," << area << "\n";
    o << "Dead Loads\n" << loads.size() << "\n";
    for (auto &[j, f] : loads)
        o << j + 1 << "," << f.first << "," << f.second << "\n";
    o << "0\n";
    return o.str();
}

// Returns the force of member k + 1 at index k, tension positive. Reading stops at the first pair
// that does not parse, so a short file gives a short vector and callers compare its size before
// they index it.
std::vector<double> analyse(const scratch_dir &dir, const std::string &dat) {
    dir.write("truss.dat", dat);
    auto r = run_program({TRUSS_PATH}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(dir.read("truss.out"));
    std::vector<double> f;
    int no = 0;
    double v = 0;
    while (in >> no >> v) {
        EXPECT_EQ(no, static_cast<int>(f.size()) + 1);
        f.push_back(v);
    }
    return f;
}

// Gravity loads at the rafter nodes, half at the supports.
std::map<int, std::pair<double, double>> gravity(const geometry &g, double p) {
    std::map<int, std::pair<double, double>> loads;
    for (std::size_t k = 0; k < g.a.size(); ++k)
        if (g.type[k] == 1)
            for (int n : {g.a[k], g.b[k]}) {
                // A node between two rafters is met twice, so the load is assigned and not added.
                // For four panels and p = 10 the nodes get -5, -10, -10, -10 and -5.
                bool end = g.x[n] == 0.0 || g.x[n] == g.span;
                loads[n] = {0.0, end ? -0.5 * p : -p};
            }
    return loads;
}

// Forces at every free node sum to nothing; at the supports only the
// restrained directions take the rest.
void expect_equilibrium(const geometry &g, const std::map<int, std::pair<double, double>> &loads,
                        const std::vector<double> &f) {
    std::size_t nn = g.x.size();
    std::vector<double> sx(nn, 0), sy(nn, 0);
    for (auto &[j, l] : loads) {
        sx[j] += l.first;
        sy[j] += l.second;
    }
    ASSERT_EQ(f.size(), g.a.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        int a = g.a[k], b = g.b[k];
        // dx / len and dy / len are the direction from a to b. For a member from (0,0) to (4,3)
        // with force -10, node a gets (-8, -6) and node b gets (8, 6): compression pushes the ends
        // apart.
        double dx = g.x[b] - g.x[a], dy = g.y[b] - g.y[a], len = std::hypot(dx, dy);
        // Tension pulls each end toward the other.
        sx[a] += f[k] * dx / len, sy[a] += f[k] * dy / len;
        sx[b] -= f[k] * dx / len, sy[b] -= f[k] * dy / len;
    }
    // The first and last nodes are left out because they also carry the vertical reactions, which
    // truss_dat() does not list and "truss.out" is not read for.
    for (std::size_t j = 1; j + 1 < nn; ++j) {
        EXPECT_NEAR(sx[j], 0, 1e-6) << "node " << j + 1;
        EXPECT_NEAR(sy[j], 0, 1e-6) << "node " << j + 1;
    }
    EXPECT_NEAR(sx[nn - 1], 0, 1e-6); // the roller takes no horizontal force
    EXPECT_NEAR(sx[0], 0, 1e-6);      // nor the pin, under vertical loads alone
}

TEST(TrussProgram, TriangleByHand) {
    scratch_dir dir;
    // Only the fields that truss_dat() reads matter for the forces, so panels, slope and shape
    // keep their defaults. The load key 1 is the ridge, node 2 in the file.
    geometry g;
    g.span = 8;
    g.x = {0, 4, 8};
    g.y = {0, 3, 0};
    g.a = {0, 1, 0};
    g.b = {1, 2, 2};
    g.type = {1, 1, 0};
    auto f = analyse(dir, truss_dat(g, {{1, {0.0, -10.0}}}));
    ASSERT_EQ(f.size(), 3u);
    // Each rafter carries P / (2 sin t) in compression, sin t = 0.6; the
    // tie that force times cos t = 0.8 in tension.
    EXPECT_NEAR(f[0], -10.0 / 1.2, 1e-9);
    EXPECT_NEAR(f[1], -10.0 / 1.2, 1e-9);
    EXPECT_NEAR(f[2], 10.0 / 1.2 * 0.8, 1e-9);
}

TEST(TrussProgram, SymmetricTrussGivesSymmetricForcesInEquilibrium) {
    for (int panels : {2, 4, 6, 8}) {
        SCOPED_TRACE(panels);
        scratch_dir dir;
        geometry g = configure(dir, "12.000000  3.000000  " + std::to_string(panels) + "  A_Type  x\n");
        EXPECT_EQ(g.x.size(), static_cast<std::size_t>(2 * panels));
        // Each node gives two equations, and the three support reactions take up the rest: for 8
        // nodes, 16 - 3 = 13 members. Statics alone then settles the forces, which is why E.A
        // cannot change them.
        EXPECT_EQ(g.a.size(), 2 * g.x.size() - 3); // statically determinate
        EXPECT_NEAR(g.slope, std::atan(0.5), 1e-9);
        EXPECT_EQ(g.x.front(), 0.0);
        EXPECT_EQ(g.x.back(), 12.0);
        auto loads = gravity(g, 10.0);
        auto f = analyse(dir, truss_dat(g, loads));
        expect_equilibrium(g, loads, f);
        // Each member has its mirror image with the same force.
        for (std::size_t k = 0; k < g.a.size(); ++k) {
            bool found = false;
            for (std::size_t m = 0; m < g.a.size() && !found; ++m) {
                // Two nodes mirror each other across mid-span 6 when their x add up to 12 and
                // their y agree, such as (3,1.5) and (9,1.5).
                auto mirrors = [&](int p, int q) {
                    return std::fabs(g.x[p] - (12.0 - g.x[q])) < 1e-9 && std::fabs(g.y[p] - g.y[q]) < 1e-9;
                };
                // The ends are tried in both orders, because the mirror image may be listed from
                // the other end. A member that lies across or on the middle line is its own image.
                if ((mirrors(g.a[k], g.a[m]) && mirrors(g.b[k], g.b[m])) ||
                    (mirrors(g.a[k], g.b[m]) && mirrors(g.b[k], g.a[m]))) {
                    found = true;
                    EXPECT_NEAR(f[k], f[m], 1e-6) << "members " << k + 1 << " and " << m + 1;
                    EXPECT_EQ(g.type[k], g.type[m]);
                }
            }
            EXPECT_TRUE(found) << "member " << k + 1;
        }
        // Rafters in compression, the tie in tension, webs typed by sign.
        for (std::size_t k = 0; k < f.size(); ++k) {
            switch (g.type[k]) {
            case 1: EXPECT_LT(f[k], 0) << k + 1; break;
            case 0: EXPECT_GT(f[k], 0) << k + 1; break;
            // A web member without force counts as type 2, so 0 is allowed there, with 1e-9 for
            // rounding, but not for type 3.
            case 2: EXPECT_LE(f[k], 1e-9) << k + 1; break;
            case 3: EXPECT_GT(f[k], 0) << k + 1; break;
            default: ADD_FAILURE() << "type " << g.type[k];
            }
        }
        // Forces do not depend on E.A.
        auto scaled = analyse(dir, truss_dat(g, loads, 7e7, 0.031));
        ASSERT_EQ(scaled.size(), f.size());
        // The tolerance grows with the force: about 1e-6 near zero and 3.1e-5 for a force of 30.
        for (std::size_t k = 0; k < f.size(); ++k)
            EXPECT_NEAR(scaled[k], f[k], 1e-6 * (1 + std::fabs(f[k])));
    }
}

// Odd numbers of panels are allowed for this shape, while A_Type needs an even one. The slope is
// taken over the whole span, atan(3 / 9), and not over half of it.
TEST(TrussProgram, NorthLightTrussInEquilibrium) {
    for (int panels : {1, 3, 4}) {
        SCOPED_TRACE(panels);
        scratch_dir dir;
        geometry g = configure(dir, "9.000000  3.000000  " + std::to_string(panels) + "  North_Light_Type  n\n");
        EXPECT_EQ(g.a.size(), 2 * g.x.size() - 3);
        EXPECT_NEAR(g.slope, std::atan(3.0 / 9.0), 1e-9);
        EXPECT_EQ(g.x.back(), 9.0);
        EXPECT_EQ(g.y.back(), 0.0);
        auto loads = gravity(g, 4.0);
        auto f = analyse(dir, truss_dat(g, loads));
        expect_equilibrium(g, loads, f);
        // Without the symmetry of the other shape, only equilibrium and the signs of the web
        // members are checked. Rafters and ties pass this loop unchecked.
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (g.type[k] == 3) {
                EXPECT_GT(f[k], 0);
            } else if (g.type[k] == 2) {
                EXPECT_LE(f[k], 1e-9);
            }
        }
    }
}

// A square frame without a diagonal: four nodes need 2 * 4 - 3 = 5 members and it has 3, so it can
// sway sideways under the load at node 2.
TEST(TrussProgram, MechanismIsRefused) {
    scratch_dir dir;
    geometry g;
    g.span = 4;
    g.x = {0, 0, 4, 4};
    g.y = {0, 3, 3, 0};
    g.a = {0, 1, 2};
    g.b = {1, 2, 3};
    g.type = {2, 1, 2};
    dir.write("truss.dat", truss_dat(g, {{1, {1.0, -1.0}}}));
    auto r = run_program({TRUSS_PATH}, dir.path());
    // Status 2 sets a truss that cannot stand apart from input that cannot be read, which ends
    // with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("mechanism"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("truss.out"));
}

TEST(TrussProgram, BadInputIsRefused) {
    struct {
        const char *program;
        const char *file;
        const char *text; // null: none
        const char *says;
    } cases[] = {
        {CONFIG_PATH, "config.in", nullptr, "cannot open config.in"},
        {CONFIG_PATH, "config.in", "12 3 5 A_Type x\n", "even number of panels"},
        {CONFIG_PATH, "config.in", "12 3 0 North_Light_Type x\n", "1 to 200 panels"},
        {CONFIG_PATH, "config.in", "12 3 4 Bowstring x\n", "unknown truss shape [Bowstring]"},
        {CONFIG_PATH, "config.in", "12 -3 4 A_Type x\n", "positive"},
        {CONFIG_PATH, "config.in", "12 3\n", "must hold"},
        {TRUSS_PATH, "truss.dat", nullptr, "cannot open truss.dat"},
        {TRUSS_PATH, "truss.dat", "1\nT\n3,2,2,0,1,1,2\n1,1,0,0\n", "line 5"},
        {TRUSS_PATH, "truss.dat", "1\nT\n2,1,2,0,1,1,2\n1,1,0,0\n2,1,1,0\n1,1,1,3\n", "line 6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        // A new folder for each row, so that no output of an earlier row can be there when the
        // missing files are checked.
        scratch_dir dir;
        if (c.text != nullptr)
            dir.write(c.file, c.text);
        auto r = run_program({c.program}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(dir.exists("config.out"));
        EXPECT_FALSE(dir.exists("truss.out"));
    }
}

} // namespace
