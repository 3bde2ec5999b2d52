// The steel section tables of the example: the files in examples/ are what
// the generator writes, and the generator's outline model gives the plate
// formulas for sharp corners and parallel flanges, takes a rounded corner's
// area away or adds it, and with sloping flanges and fillets gives a channel
// less stiff about its minor axis than the parallel-flange plates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "runprog.h"
#include "sectiongeometry.h"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

TEST(SectionTables, TheExampleFilesAreWhatTheGeneratorWrites) {
    scratch_dir dir;
    auto r = run_program({SECTIONTABLES_PATH, dir.path().string()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *f : {"angle.dat", "channel.dat", "isection.dat"})
        EXPECT_EQ(read_file(dir.path() / f), read_file(fs::path(EXAMPLES_DIR) / f)) << f;
}

TEST(SectionTables, AnUnwritableFolderIsReported) {
    scratch_dir dir;
    auto r = run_program({SECTIONTABLES_PATH, (dir.path() / "missing").string()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the tables"), std::string::npos) << r.err;
}

// 26 angles from the lightest to ISA200x200x25, each heavier than the one
// before, so that the rules can step through them by weight.
TEST(SectionTables, AnglesSpanTheWholeSeriesLightToHeavy) {
    std::vector<sections::angle_dims> s = sections::angle_series();
    ASSERT_EQ(s.size(), 26u);
    EXPECT_EQ(s.front().name, "ISA20x20x3");
    EXPECT_EQ(s.back().name, "ISA200x200x25");
    for (std::size_t k = 1; k < s.size(); ++k)
        EXPECT_GT(sections::angle_properties(s[k]).weight(), sections::angle_properties(s[k - 1]).weight())
            << s[k].name;
}

TEST(SectionTables, SharpParallelFlangesGiveThePlateFormulas) {
    // A channel 100 x 50, flanges 8, web 5 (mm), no radii, no slope.
    sections::channel_dims c{"C", 100, 50, 8, 5, 0, 0, 0};
    sections::properties p = sections::channel_properties(c);
    double h = 10, b = 5, tf = 0.8, tw = 0.5; // cm
    double area = 2 * b * tf + (h - 2 * tf) * tw;
    EXPECT_NEAR(p.area, area, 1e-9);
    EXPECT_NEAR(p.ixx, (b * h * h * h - (b - tw) * std::pow(h - 2 * tf, 3)) / 12, 1e-9);
    double cx = (2 * b * tf * b / 2 + (h - 2 * tf) * tw * tw / 2) / area;
    EXPECT_NEAR(p.cx, cx, 1e-9);
    double iyy = 2 * (tf * b * b * b / 12 + tf * b * std::pow(b / 2 - cx, 2)) +
                 (h - 2 * tf) * tw * tw * tw / 12 + (h - 2 * tf) * tw * std::pow(tw / 2 - cx, 2);
    EXPECT_NEAR(p.iyy, iyy, 1e-9);
    // An equal angle 50 x 6: area t (2b - t), least radius about v.
    sections::properties a = sections::angle_properties({"L", 50, 6});
    EXPECT_NEAR(a.area, 0.6 * (10 - 0.6), 1e-9);
    EXPECT_NEAR(a.ixx + a.iyy, 2 * a.ixx, 1e-9);
    EXPECT_LT(a.imin, a.ixx);
}

TEST(SectionTables, ARoundedCornerTakesOrAddsItsArea) {
    // A square 10 x 10 mm with one convex corner rounded to 4 mm loses
    // r^2 (1 - pi / 4); an L whose inner corner is rounded gains as much.
    const double r = 4, fillet = r * r * (1 - std::acos(-1.0) / 4) / 100; // cm2
    sections::properties sq = sections::polygon_properties(
        sections::outline({{{0, 0}}, {{10, 0}}, {{10, 10}, r}, {{0, 10}}}));
    EXPECT_NEAR(sq.area, 1.0 - fillet, 1e-6); // the arc drawn as 720 chords
    sections::properties l = sections::polygon_properties(sections::outline(
        {{{0, 0}}, {{30, 0}}, {{30, 5}}, {{5, 5}, r}, {{5, 30}}, {{0, 30}}}));
    EXPECT_NEAR(l.area, (30 * 5 + 25 * 5) / 100.0 + fillet, 1e-6);
}

// The reason for the model: with its sloping flanges and its fillets a
// channel is less stiff about y than the plates, and close to them about x.
TEST(SectionTables, SlopingFlangesLowerTheMinorAxisOfEveryChannel) {
    for (const sections::channel_dims &c : sections::channel_series()) {
        sections::channel_dims plates = c;
        plates.r1 = plates.r2 = plates.slope = 0;
        sections::properties real = sections::channel_properties(c), flat = sections::channel_properties(plates);
        EXPECT_LT(real.iyy, flat.iyy) << c.name;
        EXPECT_LT(real.iyy / (c.b / 10 - real.cx), flat.iyy / (c.b / 10 - flat.cx)) << c.name;
        EXPECT_NEAR(real.ixx / flat.ixx, 1.0, 0.03) << c.name;
    }
    for (const sections::beam_dims &s : sections::beam_series()) {
        sections::beam_dims plates = s;
        plates.r1 = plates.r2 = plates.slope = 0;
        EXPECT_LT(sections::beam_properties(s).iyy, sections::beam_properties(plates).iyy) << s.name;
    }
}

} // namespace
