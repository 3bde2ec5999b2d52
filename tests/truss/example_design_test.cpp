// The roof-truss example checked as an engineer checks a design: for a grid
// of spans, rises, spacings, heights and sites the example is consulted with
// orvante -r, and every design in "design.out" is worked again here from the
// forces of "results.out", the section tables and loads computed in this
// test: each angle group the lightest of the table whose capacity covers the
// largest compression and tension of every member in both combinations and
// whose slenderness stays within its limit, the purlin the lightest channel
// for gravity and uplift. A case that no section carries must end with the
// reason on the screen and no "design.out".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "design_check.h"
#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run_program;
using testsupport::run_result;
using testsupport::scratch_dir;
using namespace trusscheck;

namespace {

const char *const data_files[] = {"angle.dat", "channel.dat", "isection.dat", "groupword.dat", "orvinf.db"};

// The example compiled and linked once; each consultation runs in a folder
// of its own with the run file and the data files.
const fs::path &compiled() {
    static scratch_dir *dir = nullptr;
    if (dir == nullptr) {
        dir = new scratch_dir;
        dir->write("truss.rl", read_file(fs::path(EXAMPLES_DIR) / "truss.rl"));
        run_program({VLX_PATH, "truss"}, dir->path());
        run_program({VLXLINK_PATH, "truss"}, dir->path());
    }
    return dir->path();
}

struct site {
    double span, rise, spacing, height, wind;
    int terrain; // 1 to 4
};

// The answers: the terrain category is the menu's item, moved to with
// Space; then a key after the conclusion and after "Inferencing Over",
// and Exit.
std::string keys(const site &s) {
    auto num = [](double v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g\n", v);
        return std::string(t);
    };
    return num(s.span) + num(s.rise) + num(s.spacing) + num(s.height) + std::string(s.terrain - 1, ' ') + "\n" +
           num(s.wind) + "\n\n 4\n";
}

run_result consult(const scratch_dir &dir, const site &s) {
    fs::copy_file(compiled() / "runfile", dir.path() / "runfile");
    for (const char *f : data_files)
        fs::copy_file(fs::path(EXAMPLES_DIR) / f, dir.path() / f);
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (fs::path(CONFIG_PATH).parent_path().string() + ":" + old).c_str(), 1);
    run_result r = run_program({ORVANTE_PATH, "-r"}, dir.path(), keys(s));
    setenv("PATH", old.c_str(), 1);
    return r;
}

// The wind load at a panel point, worked from the terrain and height
// factors and the external pressure coefficients of the wind code.
double terrain_factor(int terrain, int size_class, double h) {
    static const float k2[4][12] = {
        {0.99f, 0.97f, 0.93f, 0.92f, 0.95f, 0.85f, 0.80f, 0.78f, 0.71f, 0.80f, 0.76f, 0.67f},
        {1.05f, 1.03f, 0.99f, 1.00f, 0.98f, 0.93f, 0.91f, 0.88f, 0.82f, 0.80f, 0.76f, 0.67f},
        {1.12f, 1.10f, 1.06f, 1.07f, 1.05f, 1.00f, 1.01f, 0.98f, 0.91f, 0.80f, 0.76f, 0.67f},
        {1.20f, 1.18f, 1.14f, 1.17f, 1.15f, 1.10f, 1.12f, 1.09f, 1.02f, 1.10f, 1.05f, 0.95f}};
    const double heights[] = {5, 10, 20, 50};
    int col = 3 * (terrain - 1) + size_class;
    int lo = h < 10 ? 0 : h < 20 ? 1 : 2;
    double a = k2[lo][col], b = k2[lo + 1][col];
    return a + (b - a) * (h - heights[lo]) / (heights[lo + 1] - heights[lo]);
}

double least_pressure_coefficient(double ratio, double degrees) {
    static const float cpe[15][4] = {
        {-0.8f, -0.4f, -0.8f, -0.4f}, {-0.9f, -0.4f, -0.8f, -0.4f}, {-1.2f, -0.4f, -0.8f, -0.6f},
        {-0.4f, -0.4f, -0.7f, -0.6f}, {0.0f, -0.4f, -0.7f, -0.6f},  {-0.8f, -0.6f, -1.0f, -0.6f},
        {-0.9f, -0.6f, -0.9f, -0.6f}, {-1.1f, -0.6f, -0.8f, -0.6f}, {-0.7f, -0.5f, -0.8f, -0.6f},
        {-0.2f, -0.5f, -0.8f, -0.8f}, {-0.7f, -0.6f, -0.9f, -0.7f}, {-0.7f, -0.6f, -0.8f, -0.8f},
        {-0.7f, -0.6f, -0.8f, -0.8f}, {-0.8f, -0.6f, -0.8f, -0.7f}, {-1.0f, -0.5f, -0.8f, -0.7f}};
    const double angles[] = {0, 5, 10, 20, 30};
    int band = ratio <= 0.5 ? 0 : ratio <= 1.5 ? 1 : 2;
    double least = 100;
    for (int k = 0; k < 4; ++k) {
        double v;
        if (degrees >= 30) {
            v = cpe[5 * band + 4][k];
        } else {
            int i = degrees <= 5 ? 0 : degrees <= 10 ? 1 : degrees <= 20 ? 2 : 3;
            double lo = cpe[5 * band + i][k], hi = cpe[5 * band + i + 1][k];
            v = lo + (hi - lo) * (degrees - angles[i]) / (angles[i + 1] - angles[i]);
        }
        least = std::min(least, v);
    }
    return least;
}

struct loads {
    double dl, ll, wl;
};

loads panel_loads(const site &s, int panels, double slope) {
    double area = s.span / panels / std::cos(slope) * s.spacing;
    double k2 = terrain_factor(s.terrain, s.span > 20 ? 1 : 0, s.height);
    double pz = 0.6 * (s.wind * k2) * (s.wind * k2) / 1000.0;
    double deg = slope * 57.29578;
    return {0.25 * area, 0.75 * area, -least_pressure_coefficient(s.height / s.span, deg) * pz * area};
}

// The conclusion "No design: ..." as one line: the Output window's rows
// joined where the text wrapped, runs of blanks made one.
std::string conclusion(const std::string &screens) {
    std::size_t at = screens.rfind("No design:");
    if (at == std::string::npos)
        return "";
    std::size_t end = screens.find("\u2514", at); // the window's lower border
    std::string text, row = screens.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string bar = "\u2502";
    for (std::size_t k = 0; k < row.size();) {
        if (row.compare(k, bar.size(), bar) == 0 || row[k] == '\n') {
            k += row[k] == '\n' ? 1 : bar.size();
            continue;
        }
        if (row[k] == ' ' && !text.empty() && text.back() == ' ') {
            ++k;
            continue;
        }
        text += row[k++];
    }
    return text;
}

struct group_kind {
    int type, angles;
    const char *name;
};
const group_kind kinds[] = {{1, 2, "RAFTER"}, {0, 2, "MAIN_TIE"}, {2, 1, "STRUT"}, {3, 1, "SLING"}};

// The check of one consultation; returns the number of angle groups it
// designed (0 for an undesigned roof).
int check_case(const site &s) {
    SCOPED_TRACE("span " + std::to_string(s.span) + " rise " + std::to_string(s.rise) + " spacing " +
                 std::to_string(s.spacing) + " height " + std::to_string(s.height) + " Type_" +
                 std::to_string(s.terrain) + " wind " + std::to_string(s.wind));
    scratch_dir dir;
    run_result r = consult(dir, s);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Unable to reach goal"), std::string::npos);
    EXPECT_NE(r.out.find("Inferencing Over !!!"), std::string::npos);
    analysis a = read_results(dir.path() / "results.out");
    if (a.members.empty()) {
        ADD_FAILURE() << "no analysis";
        return 0;
    }
    EXPECT_NEAR(a.span, s.span, 1e-6);
    // Panels of at most 3 m.
    EXPECT_EQ(a.panels, std::max(4, 2 * static_cast<int>(std::ceil(s.span / 6.0 - 1e-9))));
    std::vector<angle> angles = read_angles(dir.path() / "angle.dat");
    std::vector<channel> channels = read_channels(dir.path() / "channel.dat");
    EXPECT_EQ(angles.size(), 26u);

    // The design worked here.
    std::map<std::string, std::string> expected;
    std::string first_short; // the first group (or PURLIN) that nothing carries
    for (const group_kind &k : kinds) {
        std::vector<need> g = group_needs(a, k.type);
        if (g.empty())
            continue;
        expected[k.name] = lightest(g, angles, k.angles);
        if (expected[k.name].empty() && first_short.empty())
            first_short = k.name;
    }
    loads l = panel_loads(s, a.panels, std::atan(s.rise / (s.span / 2)));
    std::string purlin = lightest_purlin(purlin_moments(l.dl, l.ll, l.wl, s.spacing, a.slope), channels);
    if (purlin.empty() && first_short.empty())
        first_short = "PURLIN";

    design d;
    bool designed = read_design(dir.path() / "design.out", d);
    if (!first_short.empty()) {
        EXPECT_FALSE(dir.exists("design.out")) << "designed though " << first_short << " has no section";
        std::string why = conclusion(r.out);
        EXPECT_NE(why, "") << r.out;
        if (why.empty())
            return 0;
        if (first_short == "PURLIN") {
            EXPECT_NE(why.find("can be the purlin"), std::string::npos) << why;
            EXPECT_NE(why.find(channels.back().name), std::string::npos) << why;
        } else {
            EXPECT_NE(why.find("can make the " + first_short + " group"), std::string::npos) << why;
            EXPECT_NE(why.find(angles.back().name), std::string::npos) << why;
            EXPECT_NE(why.find("heavier series"), std::string::npos) << why;
            EXPECT_NE(why.find("rise"), std::string::npos) << why;
            // The heaviest angle indeed falls short; when some member is too
            // slender for it the advice is a lower rise, otherwise less
            // load on the truss.
            for (const group_kind &k : kinds) {
                if (first_short != k.name)
                    continue;
                std::string short_of = shortfall(group_needs(a, k.type), angles.back(), k.angles);
                EXPECT_NE(short_of, "");
                bool slender = short_of.find("slenderness") != std::string::npos;
                EXPECT_EQ(why.find("Lower the rise") != std::string::npos, slender) << why << "\n" << short_of;
                EXPECT_EQ(why.find("Reduce the spacing") != std::string::npos, !slender) << why << "\n" << short_of;
            }
        }
        if (first_short == "PURLIN") {
            EXPECT_NE(why.find("Reduce the spacing"), std::string::npos) << why;
        }
        return 0;
    }
    EXPECT_TRUE(designed) << dir.read("design.out");
    if (!designed)
        return 0;
    // The loads the rules used.
    EXPECT_NEAR(d.head[4], l.dl, 1e-5);
    EXPECT_NEAR(d.head[5], l.ll, 1e-5);
    EXPECT_NEAR(d.head[6], l.wl, 1e-4);
    std::size_t n = 0;
    for (const group_kind &k : kinds) {
        if (expected.count(k.name) == 0)
            continue;
        EXPECT_LT(n, d.groups.size());
        if (n >= d.groups.size())
            break;
        const group_record &g = d.groups[n++];
        EXPECT_EQ(g.type, k.name);
        EXPECT_EQ(g.angles, k.angles) << k.name;
        EXPECT_EQ(g.section, expected[k.name]) << k.name;
        // The chosen section itself: capacity and slenderness for every member.
        for (const angle &s2 : angles) {
            if (s2.name == g.section) {
                EXPECT_EQ(shortfall(group_needs(a, k.type), s2, k.angles), "") << k.name;
            }
        }
    }
    EXPECT_EQ(n, d.groups.size());
    EXPECT_EQ(d.purlin, purlin);
    return static_cast<int>(n);
}

class DesignGrid : public ::testing::TestWithParam<double> {};

// For each span, rises of a tenth, a quarter and nearly half of it, the
// spacings 1, 3, 5.5 and 8 m, heights and sites varied across the cases.
TEST_P(DesignGrid, EveryDesignCarriesItsForcesAndEveryOtherCaseSaysWhy) {
    double span = GetParam();
    int k = 0, designed = 0;
    for (double rise_part : {0.1, 0.25, 0.45})
        for (double spacing : {1.0, 3.0, 5.5, 8.0}) {
            double rise = std::min(15.0, std::max(0.5, span * rise_part));
            site s{span, rise, spacing, 5.0 + 3.5 * (k % 13), 33.0 + 6.0 * (k % 5), 1 + k % 4};
            ++k;
            if (check_case(s) > 0)
                ++designed;
        }
    // Most of the accepted range designs.
    // At least a third of the cases design at every span (the tall trusses
    // of the longest spans have verticals too slender for any angle).
    EXPECT_GE(3 * designed, k) << "span " << span;
}

INSTANTIATE_TEST_SUITE_P(Spans, DesignGrid, ::testing::Values(4.0, 7.0, 12.0, 16.0, 18.0, 24.0, 31.0, 40.0),
                         [](const auto &info) { return "span" + std::to_string(static_cast<int>(info.param)); });

} // namespace
