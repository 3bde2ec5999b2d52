// The roof-truss example compiled by vlx, linked by vlxlink and consulted
// with orvante -r on a key script, with config and truss on PATH: from the
// first question to the chosen sections, the files the functions write and
// the forces the rules read back from the frames; then the same base with a
// failing outside program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run_program;
using testsupport::run_result;
using testsupport::scratch_dir;

namespace {

// Span 12, rise 3, spacing 3, height 10, terrain Type_2, wind 39 m/s; a key
// after the result display and the end of the consultation, then Exit.
const char *const answers = "12\n3\n3\n10\nType_2\n39\n\n\n 4\n";

void prepare(const scratch_dir &dir) {
    for (const char *f : {"truss.rl", "angle.dat", "channel.dat", "isection.dat", "orvinf.db"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));
    auto c = run_program({VLX_PATH, "truss"}, dir.path());
    ASSERT_EQ(c.status, 0) << c.out;
    auto l = run_program({VLXLINK_PATH, "truss"}, dir.path());
    ASSERT_EQ(l.status, 0) << l.err;
}

run_result consult(const scratch_dir &dir, const fs::path &first_on_path) {
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string tools = fs::path(CONFIG_PATH).parent_path().string();
    setenv("PATH", (first_on_path.string() + ":" + tools + ":" + old).c_str(), 1);
    run_result r = run_program({ORVANTE_PATH, "-r"}, dir.path(), answers);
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

TEST(TrussExample, ConsultedFromTheFirstQuestionToTheSections) {
    scratch_dir dir, bin;
    prepare(dir);
    run_result r = consult(dir, bin.path());
    EXPECT_EQ(r.status, 1) << r.err; // orvante's status at the end of a consultation
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("What is the span of the truss, in m?"), std::string::npos);
    EXPECT_NE(r.out.find("Rafter  ISA55x55x5  (two angles) for  33.749997  kN:  adequate"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Main tie  ISA30x30x4  for  30.186915  kN"), std::string::npos);
    EXPECT_NE(r.out.find("Purlin  ISMC125"), std::string::npos);
    EXPECT_NE(r.out.find("Inferencing Over !!!"), std::string::npos);

    EXPECT_EQ(dir.read("config.in"), "12.000000  3.000000  4  A_Type  x\n");
    std::string results = dir.read("results.out");
    EXPECT_EQ(results.rfind("12.000000 3.000000 4  0.463648  A_Type  x\n8  13\n", 0), 0u) << results;
    // The rules read the forces of rafter 1 and tie 5 from the frames.
    std::string fbs = dir.read("analysis.fbs");
    double rafter = -(fbs_value(fbs, "truss_member[1]", "DLf") + fbs_value(fbs, "truss_member[1]", "LLf"));
    double tie = fbs_value(fbs, "truss_member[5]", "DLf") + fbs_value(fbs, "truss_member[5]", "LLf");
    std::istringstream design(dir.read("design.out"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(design, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "4");
    EXPECT_NEAR(std::stod(lines[4]), rafter, 1e-6);
    EXPECT_NEAR(std::stod(lines[5]), tie, 1e-6);
    EXPECT_EQ(lines[7], "ISA55x55x5");
    EXPECT_EQ(lines[8], "adequate");
    EXPECT_EQ(lines[9], "ISA30x30x4");
    EXPECT_EQ(lines[10], "ISMC125");
    // The last of the three runs was the wind case.
    EXPECT_EQ(dir.read("truss.dat").substr(0, 26), "1\nANALYSIS FOR WIND LOADS\n");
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
