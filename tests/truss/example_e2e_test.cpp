// The roof-truss example compiled by vlx, linked by vlxlink and consulted
// with orvante -r on a key script, with config and truss on PATH: from the
// first question to the chosen sections, the files the functions write and
// the forces the rules read back from the frames; then the same base with a
// failing outside program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run_program;
using testsupport::run_result;
using testsupport::scratch_dir;

namespace {

// Span 12, rise 3, spacing 3, height 10, terrain Type_2 (the second item of
// the menu: Space, then Enter), wind 39 m/s; a key after the result display
// and the end of the consultation, then Exit.
const char *const answers = "12\n3\n3\n10\n \n39\n\n\n 4\n";

void prepare(const scratch_dir &dir) {
    for (const char *f : {"truss.rl", "angle.dat", "channel.dat", "isection.dat", "groupword.dat", "orvinf.db"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));
    auto c = run_program({VLX_PATH, "truss"}, dir.path());
    ASSERT_EQ(c.status, 0) << c.out;
    auto l = run_program({VLXLINK_PATH, "truss"}, dir.path());
    ASSERT_EQ(l.status, 0) << l.err;
}

run_result consult(const scratch_dir &dir, const fs::path &first_on_path, const std::string &keys = answers) {
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string tools = fs::path(CONFIG_PATH).parent_path().string();
    setenv("PATH", (first_on_path.string() + ":" + tools + ":" + old).c_str(), 1);
    run_result r = run_program({ORVANTE_PATH, "-r"}, dir.path(), keys);
    setenv("PATH", old.c_str(), 1);
    return r;
}

std::string end_screen(const std::string &out) {
    std::size_t at = out.rfind("=== end ===\n");
    return at == std::string::npos ? "" : out.substr(at + 12);
}

// The value line after attribute `attr` of frame `frame` in analysis.fbs.
double fbs_value(const std::string &fbs, const std::string &frame, const std::string &attr) {
    std::size_t f = fbs.find("1 " + frame + "\n");
    std::size_t a = fbs.find("  1 " + attr + " ", f);
    std::size_t v = fbs.find("    1 ", a);
    return std::stod(fbs.substr(v + 6));
}

// The allowable axial compressive stress in kgf/cm2 at slenderness sr.
double pc(double sr) {
    double fcc = 1973917.54562 / (sr * sr);
    return 6.0 * fcc * 250.0 / std::pow(std::pow(fcc, 1.4) + std::pow(250.0, 1.4), 1 / 1.4);
}

std::vector<std::string> lines_of(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The README's example, designed by hand. Roof slope atan(3 / 6) =
// 26.565 degrees, four panels of 3 m, rafter members 3 / cos = 3.3541 m
// long; a panel point carries 3.3541 x 3 = 10.062 m2 of roof: dead load
// 0.25 x 10.062 = 2.5156 kN, live load 0.75 x 10.062 = 7.5467 kN, W = 10.062
// kN in all. Wind: K2 = 1.00 (Type_2, class A, 10 m), pz = 0.6 x 39^2 =
// 0.9126 kN/m2, h/w = 0.83 and 26.6 degrees give Cpe -0.8 at the least:
// 0.8 x 0.9126 x 10.062 = 7.3463 kN of suction per panel point.
//
// Under gravity, by the joints: the support takes 2W less the W/2 over it,
// so rafter 1 carries 1.5W / sin = 33.750 kN in compression and tie 5
// 1.5W / tan = 30.187 kN in tension; vertical 9 carries the W of its
// node (-10.062 kN), diagonal 12 W / sin 45 = +14.230 kN; the king post 10
// carries nothing. Under wind (results.out) tie 5 carries -18.069 kN: with
// the dead load's +7.547 it is in 10.523 kN compression, and diagonal 12
// in 3.558 - 11.616 = 8.058 kN compression.
//
// Rafter, two angles about their x axis, limit 180 over 0.85 x 335.41 =
// 285.1 cm: ISA50x50x4 (rxx 1.553) is too slender (183.6); ISA55x55x5
// (rxx 1.700, 5.25 cm2) has 167.7 and carries 2 x 5.25 x Pc / 102 = 38.78 kN.
// Main tie, two angles, reversed by wind, limit 350 over 255 cm: ISA35x35x3
// carries 8.06 kN at 235.2; ISA40x40x3 (rxx 1.245) 11.97 kN at 204.8.
// Struts, one angle about v, limit 180 for the verticals over 127.5 cm:
// ISA40x40x3 (rvv 0.792) carries 9.06 kN at 161; ISA45x45x3 (rvv 0.893)
// 12.57 kN at 142.8. Slings, one angle, reversed, limit 350 over 360.6 cm:
// ISA60x60x5 (rvv 1.185) carries 7.0 kN at 304; ISA65x65x5 (rvv 1.286)
// 8.97 kN at 280.4. Purlin over 3 m: ISMC125.
TEST(TrussExample, TheReadmeRoofDesignedAsWorkedByHand) {
    scratch_dir dir, bin;
    prepare(dir);
    run_result r = consult(dir, bin.path());
    EXPECT_EQ(r.status, 1) << r.err; // orvante's status at the end of a consultation
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("What is the span of the truss, in m?"), std::string::npos);
    EXPECT_NE(r.out.find("Inferencing Over !!!"), std::string::npos);
    EXPECT_EQ(dir.read("config.in"), "12.000000  3.000000  4  A_Type  x\n");
    std::string results = dir.read("results.out");
    EXPECT_EQ(results.rfind("12.000000 3.000000 4  0.463648  A_Type  x\n8  13\n", 0), 0u) << results;

    const double theta = std::atan(0.5), rafter_length = 3.0 / std::cos(theta);
    const double dl = 0.25 * rafter_length * 3.0, ll = 0.75 * rafter_length * 3.0, w = dl + ll;
    // The gravity forces by the joints agree with the analysis the rules read.
    std::string fbs = dir.read("analysis.fbs");
    auto gravity = [&](int m) {
        std::string f = "truss_member[" + std::to_string(m) + "]";
        return fbs_value(fbs, f, "DLf") + fbs_value(fbs, f, "LLf");
    };
    EXPECT_NEAR(gravity(1), -1.5 * w / std::sin(theta), 1e-5);
    EXPECT_NEAR(gravity(5), 1.5 * w / std::tan(theta), 1e-5);
    EXPECT_NEAR(gravity(9), -w, 1e-5);
    EXPECT_NEAR(gravity(12), w * std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(gravity(10), 0.0, 1e-5);

    struct group {
        int angles, member;
        double force;
        const char *type, *section, *combination;
        double area, r, length; // the chosen angle and the governing member
        double slenderness, limit;
    } hand[] = {
        {2, 1, -1.5 * w / std::sin(theta), "RAFTER", "ISA55x55x5", "DEAD & LIVE", 5.25, 1.700, rafter_length,
         0.85 * rafter_length * 100 / 1.700, 180},
        {2, 5, 1.5 * dl / std::tan(theta) - 18.06948, "MAIN_TIE", "ISA40x40x3", "DEAD & WIND", 2.31, 1.245, 3.0,
         0.85 * 300 / 1.245, 350},
        {1, 9, -w, "STRUT", "ISA45x45x3", "DEAD & LIVE", 2.61, 0.893, 1.5, 0.85 * 150 / 0.893, 180},
        {1, 12, dl * std::sqrt(2.0) - 11.615502, "SLING", "ISA65x65x5", "DEAD & WIND", 6.25, 1.286, std::sqrt(18.0),
         0.85 * std::sqrt(18.0) * 100 / 1.286, 350},
    };
    std::vector<std::string> lines = lines_of(dir.read("design.out"));
    ASSERT_EQ(lines.size(), 7u + 4 * 9 + 5 + 4 * 4 + 2) << dir.read("design.out");
    EXPECT_EQ(lines[3], "4");
    EXPECT_NEAR(std::stod(lines[4]), dl, 1e-5);
    EXPECT_NEAR(std::stod(lines[5]), ll, 1e-5);
    EXPECT_NEAR(std::stod(lines[6]), 0.8 * 0.6 * 39 * 39 / 1000.0 * rafter_length * 3.0, 1e-5);
    for (int g = 0; g < 4; ++g) {
        const group &h = hand[g];
        SCOPED_TRACE(h.type);
        const std::string *at = &lines[7 + 9 * g];
        double capacity = h.angles * h.area * pc(0.85 * h.length * 100 / h.r) / 102.0;
        EXPECT_GE(capacity, -h.force);
        EXPECT_EQ(at[0], std::to_string(h.angles));
        EXPECT_EQ(at[1], std::to_string(h.member));
        EXPECT_NEAR(std::stod(at[2]), h.force, 1e-5);
        EXPECT_NEAR(std::stod(at[3]), capacity, 1e-4); // lengths are read to 6 decimals
        EXPECT_NEAR(std::stod(at[4]), h.slenderness, 1e-4);
        EXPECT_LE(h.slenderness, h.limit);
        EXPECT_EQ(std::stod(at[5]), h.limit);
        EXPECT_EQ(at[6], h.type);
        EXPECT_EQ(at[7], h.section);
        EXPECT_EQ(at[8], h.combination);
        // The closing records.
        const std::string *rec = &lines[7 + 36 + 5 + 4 * g];
        EXPECT_EQ(rec[0], std::to_string(h.angles));
        EXPECT_EQ(rec[1], "GROUP");
        EXPECT_EQ(rec[2], h.type);
        EXPECT_EQ(rec[3], h.section);
    }
    // The lighter angles fall short, as worked above.
    EXPECT_GT(0.85 * rafter_length * 100 / 1.553, 180.0);
    EXPECT_LT(2 * 2.01 * pc(0.85 * 300 / 1.084) / 102, -hand[1].force);
    EXPECT_LT(2.31 * pc(0.85 * 150 / 0.792) / 102, w);
    EXPECT_LT(5.75 * pc(0.85 * std::sqrt(18.0) * 100 / 1.185) / 102, -hand[3].force);
    EXPECT_EQ(lines[43 + 2], "PURLIN");
    EXPECT_EQ(lines[43 + 3], "ISMC125");
    EXPECT_EQ(lines[lines.size() - 2], "PURLIN");
    EXPECT_EQ(lines.back(), "ISMC125");

    // The summary on the screen.
    for (const char *row : {"Rafter:   2 x  ISA55x55x5  member  1  under  DEAD & LIVE",
                            "Main tie: 2 x  ISA40x40x3  member  5  under  DEAD & WIND",
                            "Struts:   1 x  ISA45x45x3  member  9  under  DEAD & LIVE",
                            "Slings:   1 x  ISA65x65x5  member  12  under  DEAD & WIND",
                            "force  -33.749997  capacity  38.776263  slenderness  168  (limit  180 )",
                            "Purlin:    ISMC125  under  DEAD & LIVE  stress  1469  of  1650  kgf/cm2"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << end_screen(r.out);
    // The last of the three runs was the wind case.
    EXPECT_EQ(dir.read("truss.dat").substr(0, 26), "1\nANALYSIS FOR WIND LOADS\n");
}

// A terrain category typed after Esc instead of chosen from the menu ends
// with the reason, before any function sees it.
TEST(TrussExample, ATypedTerrainOutsideTheMenuEndsWithTheReason) {
    scratch_dir dir, bin;
    prepare(dir);
    run_result r = consult(dir, bin.path(), "12\n3\n3\n10\n<Esc>Type_9\n\n\n 4\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("No design: every question must be answered, and the terrain category"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(the answer was  Type_9 )"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Unknown terrain type"), std::string::npos);
    EXPECT_EQ(r.out.find("What is the basic wind speed"), std::string::npos);
    EXPECT_FALSE(dir.exists("config.in"));
    EXPECT_FALSE(dir.exists("design.out"));
}

TEST(TrussExample, AFailingOutsideProgramEndsTheConsultation) {
    struct {
        const char *program;
        const char *body;
        const char *message;
    } cases[] = {
        {"config", "exit 1", "Could not run external program [config]"},
        {"truss", "exit 1", "Could not run external program [truss]"},
        {"truss", "exit 0", "Unable to open file: TRUSS.OUT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        scratch_dir dir, bin;
        prepare(dir);
        bin.write(c.program, std::string("#!/bin/sh\n") + c.body + "\n");
        chmod((bin.path() / c.program).c_str(), 0755);
        run_result r = consult(dir, bin.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(end_screen(r.out).find(c.message), std::string::npos) << end_screen(r.out);
        EXPECT_FALSE(dir.exists("design.out"));
    }
}

} // namespace
