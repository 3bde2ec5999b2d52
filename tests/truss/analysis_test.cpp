// configureTruss and setupAnalysis in-process with the real programs found
// on PATH: "config.in", the "truss.dat" of each of the three runs (captured
// by a wrapper), "results.out", "analysis.fbs" and the frames appended;
// then stub programs that fail, one message each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "fms.h"
#include "fms_state.h"
#include "truss_support.h"
#include "userfns.h"

namespace fs = std::filesystem;
using testsupport::scratch_dir;
using trusstest::call;

namespace {

// Puts `first` before the folder of the real programs on PATH.
class path_guard {
public:
    // The old PATH is copied into old_ before setenv runs, because setenv may overwrite the text
    // that getenv pointed to. A stub in `first` hides the real program of the same name, while a
    // program without a stub is still found in the folder of CONFIG_PATH.
    explicit path_guard(const fs::path &first) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        std::string tools = fs::path(CONFIG_PATH).parent_path().string();
        setenv("PATH", (first.string() + ":" + tools + ":" + old_).c_str(), 1);
    }
    ~path_guard() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// The folder is made if it does not exist yet. The mode 0755 is needed because fopen creates a
// file without execute permission, and a search along PATH would then not run it.
void script(const fs::path &dir, const std::string &name, const std::string &body) {
    fs::create_directories(dir);
    std::FILE *f = std::fopen((dir / name).c_str(), "w");
    std::fputs(("#!/bin/sh\n" + body + "\n").c_str(), f);
    std::fclose(f);
    chmod((dir / name).c_str(), 0755);
}

// A "truss" that keeps each run's "truss.dat" as truss.dat.1, .2, .3.
void capturing_truss(const fs::path &dir) {
    // The loop takes the first free number in the folder the run works in, so the files count the
    // runs in order. The copy is made before the real program starts, and exec with its full path
    // keeps the stub from finding itself on PATH and hands on the real exit status.
    script(dir, "truss",
           "n=1; while [ -e truss.dat.$n ]; do n=$((n+1)); done; cp truss.dat truss.dat.$n; exec '" +
               std::string(TRUSS_PATH) + "'");
}

// Both values are always passed, but printf ignores arguments that the format does not use. A
// format with one %lf can therefore be called with a dummy second value, as the check of
// "results.out" does with 0.
std::string fmt(const char *format, double a, double b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// EXPECT is used since an ASSERT cannot stand in a function that returns a value. A missing
// attribute is thus reported with its frame and name, and the test goes on with whatever the
// buffer holds.
orv::fms_value_buffer value(const std::string &frame, const std::string &attr) {
    orv::fms_value_buffer v;
    EXPECT_GE(orv::fms_get_val(frame, attr, 1, v), 0) << frame << "." << attr;
    return v;
}

// Counting in the working list shows what a lookup by name cannot: 2 would mean that a later
// analysis added a second frame of the same name, 0 that an old frame is gone.
int frames_named(const std::string &name) {
    int n = 0;
    for (const orv::FMS_FRAME &f : orv::fms_state.working)
        n += f.name == name;
    return n;
}

// The frames live in the global orv::fms_state, not in the fixture, so they are cleared on both
// sides of each test. Programs run on the files in `dir`, while `bin` holds the stubs that
// path_guard puts first on PATH.
class Analysis : public ::testing::Test {
protected:
    void SetUp() override { trusstest::reset_all(); }
    void TearDown() override { trusstest::reset_all(); }
    scratch_dir dir;
    scratch_dir bin;
};

// One pass through both functions with the real programs: configureTruss writes "config.in" and
// has "config.out" made, then setupAnalysis runs truss once for each load case. The wrapper must
// be in place before the first run, or the numbered copies would not match dead, live and wind.
TEST_F(Analysis, ConfigureAndAnalyseAnATypeTruss) {
    path_guard path(bin.path());
    capturing_truss(bin.path());
    auto c = call(dir, orv::ConfigureTruss, {12.0, 3.0, 4, std::string("A_Type"), std::string("x")});
    ASSERT_EQ(c.o.status, 0) << c.o.printed;
    EXPECT_EQ(c.type, 3);
    EXPECT_EQ(c.integer, 1);
    EXPECT_EQ(dir.read("config.in"), "12.000000  3.000000  4  A_Type  x\n");
    EXPECT_NE(c.o.printed.find("Generating Truss Configuration..."), std::string::npos) << c.o.printed;

    auto a = call(dir, orv::SetupAnalysis, {10.0, 6.0, 2.0});
    ASSERT_EQ(a.o.status, 0) << a.o.printed;
    EXPECT_EQ(a.type, 3);
    EXPECT_EQ(a.integer, 1);
    for (const char *line : {"Analysing the truss for dead loads...", "Analysing the truss for live loads...",
                             "Analysing the truss for wind loads..."})
        EXPECT_NE(a.o.printed.find(line), std::string::npos) << a.o.printed;

    // Nodes: 1 (0,0), 2 (3,0), 3 (3,1.5), 4 (6,0), 5 (6,3), 6 (9,0),
    // 7 (9,1.5), 8 (12,0); rafter nodes 1, 3, 5, 7, 8.
    const std::string model = "8,13,2,0,1,1,2\n"
                              "1,1,0.000000,0.000000\n2,1,3.000000,0.000000\n3,1,3.000000,1.500000\n"
                              "4,1,6.000000,0.000000\n5,1,6.000000,3.000000\n6,1,9.000000,0.000000\n"
                              "7,1,9.000000,1.500000\n8,1,12.000000,0.000000\n";
    // The member lines stand between `model` and `tail` and are not compared here, which is why
    // each file is checked in two pieces. The counts follow the truss: 13 members give "13,12,1",
    // and the last node 8 opens the line "8,1,0,1".
    const std::string tail = "1,1,1\n13,12,1\n0\n1,1,1,1\n8,1,0,1\n2e+10,0.00068\n";
    std::string dead = dir.read("truss.dat.1"), live = dir.read("truss.dat.2"), wind = dir.read("truss.dat.3");
    EXPECT_EQ(dead.rfind("1\nANALYSIS FOR DEAD LOADS\n" + model, 0), 0u) << dead;
    EXPECT_EQ(live.rfind("1\nANALYSIS FOR LIVE LOADS\n" + model, 0), 0u) << live;
    EXPECT_EQ(wind.rfind("1\nANALYSIS FOR WIND LOADS\n" + model, 0), 0u) << wind;
    // An inner rafter node takes the full value 10 and each end node half of it, so the five loads
    // add up to 5 + 3 * 10 + 5 = 40. They act downward, hence the minus sign on y.
    EXPECT_NE(dead.find(tail + "Dead Loads\n5\n1,0.000000,-5.000000\n3,0.000000,-10.000000\n"
                               "5,0.000000,-10.000000\n7,0.000000,-10.000000\n8,0.000000,-5.000000\n0\n"),
              std::string::npos)
        << dead;
    // The same split with 6: the ends take 3, the inner nodes 6, in all 24.
    EXPECT_NE(live.find(tail + "Live Loads\n5\n1,0.000000,-3.000000\n3,0.000000,-6.000000\n"
                               "5,0.000000,-6.000000\n7,0.000000,-6.000000\n8,0.000000,-3.000000\n0\n"),
              std::string::npos)
        << live;
    // The slope is atan(3 / 6), rise over half the span. Wind 2 acts at right angles to the
    // rafter, outward: end node 1 takes half, (-s, co), and node 3 the whole, (-2s, 2co). At ridge
    // node 5 the x parts of the two slopes cancel and 2co is left. Nodes 7 and 8 mirror 3 and 1
    // with x reversed.
    const double t = std::atan(0.5), s = std::sin(t), co = std::cos(t);
    std::string wind_loads = tail + "Wind Loads\n5\n" + fmt("1,%lf,%lf\n", -s, co) + fmt("3,%lf,%lf\n", -2 * s, 2 * co) +
                             fmt("5,%lf,%lf\n", 0.0, 2 * co) + fmt("7,%lf,%lf\n", 2 * s, 2 * co) +
                             fmt("8,%lf,%lf\n", s, co) + "0\n";
    EXPECT_NE(wind.find(wind_loads), std::string::npos) << wind;
    // One run for each of the three load cases and no more.
    EXPECT_FALSE(dir.exists("truss.dat.4"));

    // The forces of the last run are the wind forces of the frames.
    std::string results = dir.read("results.out");
    // The fourth number is the slope t in radians. The format has a single %lf, so the trailing 0
    // goes unused.
    EXPECT_EQ(results.rfind(fmt("12.000000 3.000000 4  %lf  A_Type  x\n8  13\n1  0.000000  0.000000\n", t, 0), 0), 0u)
        << results;
    std::string fbs = dir.read("analysis.fbs");
    EXPECT_EQ(fbs.rfind("RFMS\n\n1 truss_configuration\n  1 nnodes 0 0 0 0\n    1 8\n    0\n"
                        "  1 nmembs 0 0 0 0\n    1 13\n    0\n  0\n\n"
                        "1 truss_node[1]\n  1 x 2 0 0 0\n    1 0.000000\n    0\n  1 y 2 0 0 0\n    1 0.000000\n"
                        "    0\n  1 connection_type 0 0 0 0\n    1 1\n    0\n  0\n\n",
                        0),
              0u)
        << fbs;
    // The last six characters are the 0 that closes the last frame, an empty line and the 0 that
    // ends the file.
    EXPECT_EQ(fbs.substr(fbs.size() - 6), std::string(" 0\n\n0\n"));

    // From here on the values come from the frames in memory, not from "analysis.fbs", so both
    // results of the analysis are checked.
    EXPECT_EQ(value("truss_configuration", "nnodes").value.Int, 8);
    EXPECT_EQ(value("truss_configuration", "nmembs").value.Int, 13);
    EXPECT_EQ(value("truss_node[5]", "y").value.Double, 3.0);
    EXPECT_EQ(value("truss_node[1]", "connection_type").value.Int, 1);
    EXPECT_EQ(value("truss_node[4]", "connection_type").value.Int, 51);
    EXPECT_EQ(value("truss_node[8]", "connection_type").value.Int, 1);
    // Members 1-4 rafters, 5-8 main ties, 9-13 web members.
    const char *ids[] = {"r1", "r2", "r3", "r4", "t1", "t2", "t3", "t4", "w1", "w2", "w3", "w4", "w5"};
    for (int m = 1; m <= 13; ++m) {
        std::string f = "truss_member[" + std::to_string(m) + "]";
        EXPECT_EQ(value(f, "id").value.String, ids[m - 1]);
        std::string type = value(f, "type").value.String;
        // For members 9 to 13 the expected word depends on the actual one: STRUT is compared with
        // itself and anything else must be SLING. Which web member is which is fixed by the test
        // on the member order below.
        EXPECT_EQ(type, m <= 4 ? "RAFTER" : m <= 8 ? "MAIN_TIE" : type == "STRUT" ? "STRUT" : "SLING");
        double bx = value(f, "bn_x").value.Double, by = value(f, "bn_y").value.Double;
        double ex = value(f, "fn_x").value.Double, ey = value(f, "fn_y").value.Double;
        // The frame repeats the coordinates of both ends, so the length can be checked against
        // them without looking up the nodes.
        EXPECT_NEAR(value(f, "length").value.Double, std::hypot(ex - bx, ey - by), 1e-6);
        // Dead and live loads are in proportion 10 : 6.
        EXPECT_NEAR(value(f, "LLf").value.Double, 0.6 * value(f, "DLf").value.Double, 1e-5);
    }
    // Rafter 1 under dead load: half the total load 40 at the support
    // less the end load 5, 15, is its vertical part: -15 / sin t.
    EXPECT_NEAR(value("truss_member[1]", "DLf").value.Double, -15.0 / s, 1e-5);

    // A second analysis replaces the truss frames.
    auto again = call(dir, orv::SetupAnalysis, {20.0, 6.0, 2.0});
    ASSERT_EQ(again.o.status, 0) << again.o.printed;
    // Twice the load gives twice the force: the total is 80, half of it 40, less the end load 10
    // leaves 30. A frame left from the first analysis would still show -15 / s.
    EXPECT_NEAR(value("truss_member[1]", "DLf").value.Double, -30.0 / s, 1e-5);
    EXPECT_EQ(frames_named("truss_member[1]"), 1);
    EXPECT_EQ(frames_named("truss_configuration"), 1);
    // So does one of a smaller truss: no frame of the larger one is left.
    ASSERT_EQ(call(dir, orv::ConfigureTruss, {12.0, 3.0, 2, std::string("A_Type"), std::string("x")}).o.status, 0);
    ASSERT_EQ(call(dir, orv::SetupAnalysis, {10.0, 6.0, 2.0}).o.status, 0);
    // Two panels give 4 nodes and 5 members, so node 5 and member 6 are the first that only the
    // larger truss had.
    EXPECT_EQ(value("truss_configuration", "nnodes").value.Int, 4);
    EXPECT_EQ(frames_named("truss_node[4]"), 1);
    EXPECT_EQ(frames_named("truss_node[5]"), 0);
    EXPECT_EQ(frames_named("truss_member[6]"), 0);
}

TEST_F(Analysis, NoDeadLoadAndNorthLightNodes) {
    path_guard path(bin.path());
    capturing_truss(bin.path());
    ASSERT_EQ(call(dir, orv::ConfigureTruss, {9.0, 3.0, 3, std::string("North_Light_Type"), std::string("n")}).o.status,
              0);
    auto a = call(dir, orv::SetupAnalysis, {0.0, 1.0, 1.0});
    ASSERT_EQ(a.o.status, 0) << a.o.printed;
    std::string dead = dir.read("truss.dat.1"), wind = dir.read("truss.dat.3");
    // A load of 0 leaves the count of rafter nodes at 4, but no load lines follow it, only the
    // closing 0.
    EXPECT_NE(dead.find("\nDead Loads\n4\n0\n"), std::string::npos) << dead;
    // Every rafter node is a left node: the x parts all point the same way.
    std::string loads = wind.substr(wind.find("Wind Loads\n"));
    int lines = 0;
    // The search starts at 11, just past the line end of "Wind Loads", and so finds the end of the
    // count line. Each step then takes the text between two line ends, until the closing "0".
    for (std::size_t at = loads.find("\n", 11); at != std::string::npos && at + 1 < loads.size();
         at = loads.find('\n', at + 1)) {
        std::string line = loads.substr(at + 1, loads.find('\n', at + 1) - at - 1);
        if (line == "0")
            break;
        ++lines;
        EXPECT_NE(line.find(",-"), std::string::npos) << line;
    }
    // Three panels have four rafter nodes. Without this count the loop would also pass on a list
    // with no load lines.
    EXPECT_EQ(lines, 4);
}

// Ids count rafters, main ties and web members apart, in member order;
// connection type 1 marks the first and the last node.
TEST_F(Analysis, MemberIdsAndTypesFollowTheMemberOrder) {
    path_guard path(bin.path());
    // The stub writes the same five forces in each run, whatever "truss.dat" holds, so the frames
    // can be compared with known numbers. The doubled backslashes leave \n for the shell's printf
    // to turn into line ends.
    script(bin.path(), "truss", "printf '1 -1.5\\n2 2.5\\n3 -3.5\\n4 4.5\\n5 -5.5\\n' > truss.out");
    // The file is written by hand so that the types come mixed. Each member line holds number, two
    // nodes and type: 1 is a rafter, 0 a main tie, 2 a strut and 3 a sling. The slope is atan(3 /
    // 4).
    dir.write("config.out", "8.0 3.0 2 0.6435011088 A_Type x\n4 5\n1 0 0\n2 4 0\n3 4 3\n4 8 0\n"
                            "1 1 3 1\n2 1 2 0\n3 2 3 2\n4 2 3 3\n5 3 4 1\n");
    auto r = call(dir, orv::SetupAnalysis, {1.0, 1.0, 1.0});
    ASSERT_EQ(r.o.status, 0) << r.o.printed;
    // Each group has its own counter and struts and slings share the "w" one: types 1, 0, 2, 3, 1
    // give r1, t1, w1, w2 and then r2 for the second rafter.
    const char *ids[] = {"r1", "t1", "w1", "w2", "r2"};
    const char *types[] = {"RAFTER", "MAIN_TIE", "STRUT", "SLING", "RAFTER"};
    const double forces[] = {-1.5, 2.5, -3.5, 4.5, -5.5};
    for (int m = 1; m <= 5; ++m) {
        std::string f = "truss_member[" + std::to_string(m) + "]";
        EXPECT_EQ(value(f, "id").value.String, ids[m - 1]);
        EXPECT_EQ(value(f, "type").value.String, types[m - 1]);
        // Exact comparison is right here, as halves such as -1.5 have an exact binary form.
        EXPECT_EQ(value(f, "WLf").value.Double, forces[m - 1]);
    }
    // Member 5 runs from (4,3) to (8,0), a 3-4-5 triangle.
    EXPECT_EQ(value("truss_member[5]", "length").value.Double, 5.0);
    const int connection[] = {1, 51, 51, 1};
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(value("truss_node[" + std::to_string(j) + "]", "connection_type").value.Int, connection[j - 1]);
    // Rafter nodes 1, 3, 4: the ridge node 3 at mid-span carries the full
    // load and no horizontal wind load.
    std::string dat = dir.read("truss.dat");
    // "truss.dat" is written anew for each run, so the wind case is the one left. With sin 0.6,
    // cos 0.8 and load 1 the ends take half, 0.3 and 0.4, and the ridge takes 0.8 upward.
    EXPECT_NE(dat.find("Wind Loads\n3\n1,-0.300000,0.400000\n3,0.000000,0.800000\n4,0.300000,0.400000\n0\n"),
              std::string::npos)
        << dat;
}

TEST_F(Analysis, FailuresEndWithTheirMessage) {
    // A complete file for 4 nodes and 5 members, used where the fault lies further on. Its first
    // 40 characters end with "2 6", the second node without its y, which makes the short file of
    // one row.
    const std::string good_config = "12.0 3.0 2 0.4636 A_Type x\n4 5\n1 0 0\n2 6 0\n3 6 3\n4 12 0\n"
                                    "1 1 3 1\n2 3 4 1\n3 1 2 0\n4 2 4 0\n5 3 2 3\n";
    struct {
        const char *what;
        const char *config;     // config stub body, null: the real one
        const char *truss;      // truss stub body, null: the real one
        std::string config_out; // written before setupAnalysis when not empty
        const char *message;
        bool configure;         // configureTruss first
        // The default lets the rows that block nothing leave this field out.
        const char *blocked = nullptr; // a folder of this name stands where a file is written
    } cases[] = {
        {"config.in blocked", nullptr, nullptr, "", "Unable to open file [config.in]\n", true, "config.in"},
        {"truss.dat blocked", nullptr, nullptr, good_config, "Unable to open file: TRUSS.DAT\n\n", false, "truss.dat"},
        {"results.out blocked", nullptr, nullptr, good_config, "Unable to open file [RESULTS.OUT]\n", false,
         "results.out"},
        {"analysis.fbs blocked", nullptr, nullptr, good_config, "Unable to open file [ANALYSIS.FBS]\n", false,
         "analysis.fbs"},
        {"config fails", "exit 1", nullptr, "", "Could not run external program [config]\n", true},
        {"no config.out", "exit 0", nullptr, "", "Unable to open file: CONFIG.OUT\n\n", true},
        {"short config.out", nullptr, nullptr, good_config.substr(0, 40), "Invalid or short file: CONFIG.OUT\n", false},
        {"node number beyond the count", nullptr, nullptr,
         "12.0 3.0 2 0.46 A_Type x\n4 5\n1 0 0\n2 6 0\n99 6 3\n4 12 0\n", "Invalid or short file: CONFIG.OUT\n", false},
        {"member node beyond the count", nullptr, nullptr,
         "12.0 3.0 2 0.46 A_Type x\n4 1\n1 0 0\n2 6 0\n3 6 3\n4 12 0\n1 1 9 1\n", "Invalid or short file: CONFIG.OUT\n",
         false},
        {"member type 7", nullptr, nullptr,
         "12.0 3.0 2 0.46 A_Type x\n4 1\n1 0 0\n2 6 0\n3 6 3\n4 12 0\n1 1 3 7\n",
         "Member [1] in CONFIG.OUT has the type [7], not 0 to 3\n", false},
        {"unknown shape", nullptr, nullptr, "12.0 3.0 2 0.46 Bowstring x\n4 1\n1 0 0\n2 6 0\n3 6 3\n4 12 0\n1 1 3 1\n",
         "Unknown truss shape\n", false},
        {"truss fails", nullptr, "exit 3", good_config, "Could not run external program [truss]\n", false},
        {"no truss.out", nullptr, "exit 0", good_config, "Unable to open file: TRUSS.OUT\n", false},
        {"short truss.out", nullptr, "printf '1 5.0\\n2 4.0\\n' > truss.out", good_config,
         "Invalid or short file: TRUSS.OUT\n", false},
        {"truss.out out of order", nullptr, "printf '1 1\\n3 1\\n2 1\\n4 1\\n5 1\\n' > truss.out", good_config,
         "Invalid or short file: TRUSS.OUT\n", false},
    };
    // Each row breaks one step and expects the message of that step. The old "truss.out" has a
    // force for all five members of good_config, so the rows whose stub writes none would go
    // through if it were read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so the state is cleared again for each row.
        trusstest::reset_all();
        scratch_dir work, stubs;
        // Declared after `stubs`, so PATH is put back before that folder goes out of scope.
        path_guard path(stubs.path());
        if (c.config != nullptr)
            script(stubs.path(), "config", c.config);
        if (c.truss != nullptr)
            script(stubs.path(), "truss", c.truss);
        // An old truss.out is not taken for the new run's.
        work.write("truss.out", "1 1\n2 1\n3 1\n4 1\n5 1\n");
        // A folder cannot be opened for writing as a file, not even by root, whom read-only
        // permissions would not stop.
        if (c.blocked != nullptr)
            fs::create_directory(work.path() / c.blocked);
        trusstest::call_result r;
        if (c.configure) {
            // The message may come from either call: setupAnalysis runs only when configureTruss
            // succeeded, and r keeps the result of the last call made.
            r = call(work, orv::ConfigureTruss, {12.0, 3.0, 2, std::string("A_Type"), std::string("x")});
            if (r.o.status == 0)
                r = call(work, orv::SetupAnalysis, {1.0, 1.0, 1.0});
        } else {
            work.write("config.out", c.config_out);
            r = call(work, orv::SetupAnalysis, {1.0, 1.0, 1.0});
        }
        EXPECT_EQ(r.o.status, 1);
        // Line ends are cut from the expected text, so the search does not depend on how many of
        // them are printed.
        std::string expected = c.message;
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        EXPECT_NE(r.o.printed.find(expected), std::string::npos) << r.o.printed;
        // A failed analysis must leave no "analysis.fbs". The row that blocks this name is left
        // out, since the folder made above would be found.
        if (c.blocked == nullptr || std::string(c.blocked) != "analysis.fbs") {
            EXPECT_FALSE(work.exists("analysis.fbs"));
        }
    }
}

} // namespace
