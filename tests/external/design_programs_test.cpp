// The design programs as moldar runs them: each case writes the work file
// "moldar.tmp" (and the data files) into a scratch folder, runs the program
// there, and compares the rewritten work file and every file it leaves
// behind. A case without a defined value must leave the work file empty.
#include "runprog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

using file_map = std::map<std::string, std::optional<std::string>>;

struct program_case {
    const char *name;
    const char *program;
    std::optional<std::string> work; // the work file's arguments; none: no work file
    std::string result;              // the work file afterwards
    file_map side = {};              // the other files the program writes
    file_map data = {};              // replaces a shipped data file; none removes it
};

std::ostream &operator<<(std::ostream &os, const program_case &c) { return os << c.name; }

const char *const shipped[] = {"tables.dat", "mo_table.dat"};

// Runs the case and checks the work file, the side files and that nothing
// else appeared in the folder.
void run_case(const program_case &c) {
    scratch_dir dir;
    std::set<std::string> before;
    for (const char *name : shipped) {
        fs::copy_file(fs::path(EXAMPLES_DIR) / name, dir.path() / name);
        before.insert(name);
    }
    for (const auto &[name, content] : c.data) {
        if (content) {
            dir.write(name, *content);
            before.insert(name);
        } else {
            fs::remove(dir.path() / name);
            before.erase(name);
        }
    }
    if (c.work)
        dir.write("moldar.tmp", *c.work);

    run_result r = run_program({std::string(PROGRAMS_DIR) + "/" + c.program}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("moldar.tmp"), c.result);

    std::set<std::string> expected = before;
    expected.insert("moldar.tmp");
    for (const auto &[name, content] : c.side) {
        if (content) {
            expected.insert(name);
            EXPECT_EQ(dir.read(name), *content) << name;
        }
    }
    std::vector<std::string> files = dir.files();
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
}

std::string case_name(const testing::TestParamInfo<program_case> &info) { return info.param.name; }

// A ratio or speed file: three values and "-1" without a line feed.
std::string three(const char *a, const char *b, const char *c) {
    return std::string(a) + "\n" + b + "\n" + c + "\n-1";
}

const std::string no_files_written; // an empty work file

// velkor's side files absent.
const file_map no_stage_files = {{"rat_data.dat", std::nullopt}, {"vel_data.dat", std::nullopt}};

file_map stage_files(const std::string &ratios, const std::string &speeds) {
    return {{"rat_data.dat", ratios}, {"vel_data.dat", speeds}};
}

// `count` ascending ratios from `first` in steps of 0.1.
std::string table_from(double first, int count = 31) {
    std::string t;
    for (int i = 0; i < count; ++i)
        t += std::to_string(first + 0.1 * i) + "\n";
    return t;
}

// ---- The gear-train programs -------------------------------------------------

const program_case gear_cases[] = {
    // velkor: 14.5 needs the largest stage (106/18), then 2.46 takes 2.5 from the table.
    {"VelkorLargestStageThenTable", "velkor", "269 1450.000000\n269 100.000000\n-1\n", "268 2\n-1",
     stage_files(three("5.888889", "2.500000", "1.000000"), three("246.226415", "98.490566", "98.490566"))},
    {"VelkorEqualSpeedsNoStage", "velkor", "269 100.000000\n269 100.000000\n-1\n", "268 0\n-1",
     stage_files(three("1.000000", "1.000000", "1.000000"), three("100.000000", "100.000000", "100.000000"))},
    // 200 = 5.89 x 5.89 x 5.77; 5.77 lies between 5.0 and 6.3 and takes 6.3 = 113/18 (113.4 rounds down).
    {"VelkorThreeStages", "velkor", "269 1000.000000\n269 5.000000\n-1\n", "268 3\n-1",
     stage_files(three("5.888889", "5.888889", "6.277778"), three("169.811321", "28.835885", "4.593327"))},
    // 2.3: 0.2 to 2.5, 0.3 to 2.0.
    {"VelkorNearerNeighbour", "velkor", "269 230.000000\n269 100.000000\n-1\n", "268 1\n-1",
     stage_files(three("2.500000", "1.000000", "1.000000"), three("92.000000", "92.000000", "92.000000"))},
    // 2.25 is as far from 2.0 as from 2.5: the smaller; the remaining 1.125 ties 1.0 and 1.25 and
    // so takes a stage of 1.0, which ends the count.
    {"VelkorTieTakesSmaller", "velkor", "269 225.000000\n269 100.000000\n-1\n", "268 1\n-1",
     stage_files(three("2.000000", "1.000000", "1.000000"), three("112.500000", "112.500000", "112.500000"))},
    // 1.2 takes 1.25, whose eighteenfold 22.5 rounds down to 22/18.
    {"VelkorHalfEighteenthRoundsDown", "velkor", "269 120.000000\n269 100.000000\n-1\n", "268 1\n-1",
     stage_files(three("1.222222", "1.000000", "1.000000"), three("98.181818", "98.181818", "98.181818"))},
    // The type codes are not looked at: integers serve as speeds.
    {"VelkorIntegerArguments", "velkor", "268 1450\n268 100\n-1\n", "268 2\n-1",
     stage_files(three("5.888889", "2.500000", "1.000000"), three("246.226415", "98.490566", "98.490566"))},
    {"VelkorNoSmallerNeighbour", "velkor", "269 120.000000\n269 100.000000\n-1\n", no_files_written,
     no_stage_files, {{"tables.dat", table_from(1.5)}}},
    {"VelkorAboveEveryTableValue", "velkor", "269 550.000000\n269 100.000000\n-1\n", no_files_written,
     no_stage_files, {{"tables.dat", table_from(1.0)}}}, // 1.0 to 4.0
    {"VelkorNoWorkFile", "velkor", std::nullopt, no_files_written, no_stage_files},
    {"VelkorShortWorkFile", "velkor", "269 1450.000000\n-1\n", no_files_written, no_stage_files},
    {"VelkorGarbageWorkFile", "velkor", "speeds\n", no_files_written, no_stage_files},
    {"VelkorNoTable", "velkor", "269 1450.000000\n269 100.000000\n-1\n", no_files_written, no_stage_files,
     {{"tables.dat", std::nullopt}}},
    {"VelkorShortTable", "velkor", "269 1450.000000\n269 100.000000\n-1\n", no_files_written, no_stage_files,
     {{"tables.dat", table_from(1.0, 30)}}},
    {"VelkorGarbageTable", "velkor", "269 1450.000000\n269 100.000000\n-1\n", no_files_written,
     no_stage_files, {{"tables.dat", "1.0 1.25 x\n"}}},

    // pasmit: 16 x 1000 x 1.5 / 471000000 to the power 0.333, hollow with 1 / (1 - 0.6^4).
    {"PasmitSolidOuter", "pasmit", "269 1000.000000\n270 solid\n268 1\n-1\n", "269 0.037196\n-1"},
    {"PasmitSolidInnerIsZero", "pasmit", "269 1000.000000\n270 solid\n268 2\n-1\n", "269 0.000000\n-1"},
    {"PasmitHollowOuter", "pasmit", "269 1000.000000\n270 hollow\n268 1\n-1\n", "269 0.038955\n-1"},
    {"PasmitHollowInner", "pasmit", "269 1000.000000\n270 hollow\n268 2\n-1\n", "269 0.023373\n-1"},
    {"PasmitOtherOptionEmpty", "pasmit", "269 1000.000000\n270 solid\n268 3\n-1\n", no_files_written},
    {"PasmitUnknownForm", "pasmit", "269 1000.000000\n270 tapered\n268 1\n-1\n", no_files_written},
    {"PasmitFormLongerThanItsBuffer", "pasmit", "269 1000.000000\n270 solidsolidsolidsolid\n268 1\n-1\n",
     no_files_written},
    {"PasmitShortWorkFile", "pasmit", "269 1000.000000\n270 solid\n", no_files_written},
    // A negative torque has no real root: no result rather than "nan".
    {"PasmitNegativeTorque", "pasmit", "269 -1000.000000\n270 solid\n268 1\n-1\n", no_files_written},

    // module: limits 0.1 / 38 x 1000 = 2.63 and 0.015 / 8.843 x 1000 = 1.70 take 2.0 and 2.5.
    {"ModuleTwoFit", "module", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n", "268 2\n",
     {{"put_mod.dat", " 4\n"}}},
    {"ModuleAllFit", "module", "269 1.000000\n269 20.000000\n269 0.001000\n-1\n", "268 9\n",
     {{"put_mod.dat", " 1\n"}}},
    {"ModuleNoneFit", "module", "269 0.010000\n269 20.000000\n269 0.030000\n-1\n", "268 0\n",
     {{"put_mod.dat", ""}}},
    // An upper limit of exactly 64 / 32 x 1000 = 2000: 2000 fits, 2000.0001 does not.
    {"ModuleUpperLimitIncluded", "module", "269 64.000000\n269 14.000000\n269 0.000001\n-1\n", "268 6\n",
     {{"put_mod.dat", " 4\n"}}, {{"mo_table.dat", "3000\n2500\n2000.0001\n2000\n1\n1\n1\n1\n1\n"}}},
    {"ModuleNoTable", "module", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n", no_files_written,
     {{"put_mod.dat", std::nullopt}}, {{"mo_table.dat", std::nullopt}}},
    {"ModuleShortTable", "module", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n", no_files_written,
     {{"put_mod.dat", std::nullopt}}, {{"mo_table.dat", "1.0\n1.25\n1.5\n2.0\n2.5\n3.0\n4.0\n5.0\n"}}},
    {"ModuleShortWorkFile", "module", "269 0.100000\n269 20.000000\n-1\n", no_files_written,
     {{"put_mod.dat", std::nullopt}}},
};

class GearPrograms : public testing::TestWithParam<program_case> {};

TEST_P(GearPrograms, RewriteTheWorkFile) { run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, GearPrograms, testing::ValuesIn(gear_cases), case_name);

// ---- The building-layout programs -------------------------------------------

// halvesk's three arguments.
std::string core(const char *dim, const char *pop, const char *pos) {
    return std::string("270 ") + dim + "\n269 " + pop + "\n270 " + pos + "\n-1\n";
}

// miltren's five arguments.
std::string place(const char *axis, const char *count, const char *pos, const char *core_dim,
                  const char *bld_dim) {
    return std::string("270 ") + axis + "\n268 " + count + "\n270 " + pos + "\n269 " + core_dim + "\n269 " +
           bld_dim + "\n-1\n";
}

const program_case building_cases[] = {
    // An unknown dimension word: nothing is written, the argument lines stay.
    {"HalveskUnknownDimension", "halvesk", core("height", "250.000000", "center"),
     core("height", "250.000000", "center")},
    {"HalveskLenCenterAtLimit", "halvesk", core("len", "200.000000", "center"), "269 20.000000\n-1"},
    {"HalveskLenCenterAbove", "halvesk", core("len", "200.500000", "center"), "269 25.000000\n-1"},
    // Read in single precision, 200.000001 is 200.0 and not above it.
    {"HalveskSinglePrecisionPopulation", "halvesk", core("len", "200.000001", "center"), "269 20.000000\n-1"},
    {"HalveskLenSidesAbove", "halvesk", core("len", "250.000000", "sides"), "269 20.000000\n-1"},
    {"HalveskLenSidesBelow", "halvesk", core("len", "150.000000", "sides"), "269 15.000000\n-1"},
    {"HalveskWidCenterAbove", "halvesk", core("wid", "250.000000", "center"), "269 15.000000\n-1"},
    {"HalveskWidCenterBelow", "halvesk", core("wid", "150.000000", "center"), "269 10.000000\n-1"},
    {"HalveskWidSidesAbove", "halvesk", core("wid", "250.000000", "sides"), "269 10.000000\n-1"},
    {"HalveskWidSidesBelow", "halvesk", core("wid", "100.000000", "sides"), "269 10.000000\n-1"},
    // Not the argument lines handed back as a result.
    {"HalveskUnknownPosition", "halvesk", core("len", "250.000000", "middle"), no_files_written},
    {"HalveskWordLongerThanItsBuffer", "halvesk", core("len", "250.000000", "centercenter"), no_files_written},
    {"HalveskNoWorkFile", "halvesk", std::nullopt, no_files_written},
    {"HalveskShortWorkFile", "halvesk", "270 len\n269 250.000000\n", no_files_written},

    {"SarbokQuarter", "sarbok", "269 60.000000\n270 p25\n-1\n", "269 15.000000\n-1"},
    {"SarbokDecimalPercentage", "sarbok", "269 60.000000\n270 p2.5\n-1\n", "269 1.500000\n-1"},
    // Of a longer word only 9 characters are read, and 5 of them after the first are the number.
    {"SarbokLongWordTakesFiveDigits", "sarbok", "269 60.000000\n270 p1234567890123\n-1\n",
     "269 7407.000000\n-1"},
    {"SarbokNoNumberInTheWord", "sarbok", "269 60.000000\n270 pabc\n-1\n", no_files_written},
    {"SarbokNoWord", "sarbok", "269 60.000000\n", no_files_written},

    {"MiltrenXSideTwoCores", "miltren", place("x", "2", "side", "8.000000", "40.000000"), "269 32.000000\n-1"},
    {"MiltrenXSideOneCore", "miltren", place("x", "1", "side", "8.000000", "40.000000"), "269 0.000000\n-1"},
    {"MiltrenXCenter", "miltren", place("x", "2", "center", "8.000000", "40.000000"), "269 16.000000\n-1"},
    {"MiltrenY", "miltren", place("y", "2", "side", "8.000000", "40.000000"), "269 16.000000\n-1"},
    // 16777217 has no single-precision value and reads as 16777216.
    {"MiltrenSinglePrecisionDimensions", "miltren", place("x", "1", "center", "1.000000", "16777217.000000"),
     "269 8388607.500000\n-1"},
    {"MiltrenSideThreeCores", "miltren", place("x", "3", "side", "8.000000", "40.000000"), no_files_written},
    {"MiltrenUnknownPosition", "miltren", place("x", "2", "middle", "8.000000", "40.000000"), no_files_written},
    {"MiltrenUnknownAxis", "miltren", place("z", "2", "side", "8.000000", "40.000000"), no_files_written},
    {"MiltrenAxisLongerThanOneCharacter", "miltren", place("xy", "2", "side", "8.000000", "40.000000"),
     no_files_written},
    {"MiltrenPositionLongerThanItsBuffer", "miltren", place("y", "2", "centercenter", "8.000000", "40.000000"),
     no_files_written},
    {"MiltrenShortWorkFile", "miltren", "270 x\n268 2\n270 side\n269 8.000000\n-1\n", no_files_written},

    // 1000 / (20 x 10 - 50) + 1 = 7.67.
    {"YelbrinFloors", "yelbrin", "269 1000.000000\n269 20.000000\n269 10.000000\n269 50.000000\n-1\n",
     "268 7\n-1"},
    // 0.3 / 0.1 is exactly 3 in single precision (2.9999999999999996 in double).
    {"YelbrinSinglePrecision", "yelbrin", "269 0.300000\n269 0.100000\n269 1.000000\n269 0.000000\n-1\n",
     "268 4\n-1"},
    {"YelbrinZeroFloorArea", "yelbrin", "269 1000.000000\n269 10.000000\n269 10.000000\n269 100.000000\n-1\n",
     no_files_written},
    // 1e30 floors is no number of floors an integer holds.
    {"YelbrinFloorsBeyondAnInteger", "yelbrin",
     "269 1000000000000000000000000000000.000000\n269 1.000000\n269 1.000000\n269 0.000000\n-1\n",
     no_files_written},
    {"YelbrinShortWorkFile", "yelbrin", "269 1000.000000\n269 20.000000\n269 10.000000\n-1\n",
     no_files_written},

    {"TaviroMasonryWall", "taviro", "268 5\n270 masonry_wall\n-1\n", "268 4\n-1"},
    {"TaviroEndBracedFrame", "taviro", "268 5\n270 end_braced_frame\n-1\n", "268 6\n-1"},
    {"TaviroOtherFraming", "taviro", "268 5\n270 rigid_frame\n-1\n", no_files_written},
    {"TaviroFramingLongerThanItsBuffer", "taviro",
     "268 5\n270 masonry_wall_masonry_wall_masonry_wall\n-1\n", no_files_written},
    {"TaviroShortWorkFile", "taviro", "268 5\n", no_files_written},

    {"LusmarCenter", "lusmar", "270 center\n-1\n", "268 1\n-1"},
    {"LusmarSides", "lusmar", "270 sides\n-1\n", "268 2\n-1"},
    {"LusmarOtherPosition", "lusmar", "270 side\n-1\n", no_files_written},
    {"LusmarWordLongerThanItsBuffer", "lusmar", "270 sidessidessides\n-1\n", no_files_written},
    {"LusmarNoWorkFile", "lusmar", std::nullopt, no_files_written},
    {"LusmarEmptyWorkFile", "lusmar", "", no_files_written},
};

class BuildingPrograms : public testing::TestWithParam<program_case> {};

TEST_P(BuildingPrograms, RewriteTheWorkFile) { run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, BuildingPrograms, testing::ValuesIn(building_cases), case_name);

// A data file that cannot be read (here a folder of that name) gives no
// result, and the side files are not written.
TEST(DesignPrograms, UnreadableDataFileGivesNoResult) {
    struct {
        const char *program, *table, *work, *side;
    } cases[] = {
        {"velkor", "tables.dat", "269 1450.000000\n269 100.000000\n-1\n", "rat_data.dat"},
        {"module", "mo_table.dat", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n", "put_mod.dat"},
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        fs::create_directory(dir.path() / c.table);
        dir.write("moldar.tmp", c.work);
        run_result r = run_program({std::string(PROGRAMS_DIR) + "/" + c.program}, dir.path());
        EXPECT_EQ(r.status, 0) << c.program << r.err;
        EXPECT_EQ(dir.read("moldar.tmp"), "") << c.program;
        EXPECT_FALSE(dir.exists(c.side)) << c.program;
    }
}

// A work file that cannot be read is left as it is: the programs end quietly.
TEST(DesignPrograms, UnreadableWorkFileEndsQuietly) {
    for (const char *prog : {"velkor", "pasmit", "module", "halvesk", "sarbok", "miltren", "yelbrin", "taviro",
                             "lusmar"}) {
        scratch_dir dir;
        fs::create_directory(dir.path() / "moldar.tmp");
        run_result r = run_program({std::string(PROGRAMS_DIR) + "/" + prog}, dir.path());
        EXPECT_EQ(r.status, 0) << prog << r.err;
        EXPECT_EQ(r.out + r.err, "") << prog;
        EXPECT_EQ(dir.files(), std::vector<std::string>{"moldar.tmp"}) << prog;
    }
}

// Runs `program` in `dir` with files limited to `max_bytes` (a device that
// fills up after that many bytes; SIGXFSZ ignored, so a longer write fails);
// its exit status, or -1.
int run_with_file_limit(const std::string &program, const fs::path &dir, rlim_t max_bytes) {
    pid_t pid = fork();
    if (pid == 0) {
        rlimit lim{max_bytes, max_bytes};
        if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &lim) != 0)
            _exit(126);
        signal(SIGXFSZ, SIG_IGN);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid || !WIFEXITED(st))
        return -1;
    return WEXITSTATUS(st);
}

// A result that cannot be written whole (the device full after 4 bytes)
// leaves the work file empty, not cut short, and the program exits 1.
TEST(DesignPrograms, AFailedWriteOfTheWorkFileLeavesNoResult) {
    const std::pair<const char *, std::string> cases[] = {
        {"velkor", "269 1450.000000\n269 100.000000\n-1\n"},
        {"pasmit", "269 1000.000000\n270 solid\n268 1\n-1\n"},
        {"module", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n"},
        {"halvesk", core("len", "200.000000", "center")},
        {"sarbok", "269 60.000000\n270 p25\n-1\n"},
        {"miltren", place("x", "2", "side", "8.000000", "40.000000")},
        {"yelbrin", "269 1000.000000\n269 20.000000\n269 10.000000\n269 50.000000\n-1\n"},
        {"taviro", "268 5\n270 masonry_wall\n-1\n"},
        {"lusmar", "270 center\n-1\n"},
    };
    for (const auto &[program, work] : cases) {
        SCOPED_TRACE(program);
        scratch_dir dir;
        for (const char *name : shipped)
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, dir.path() / name);
        dir.write("moldar.tmp", work);
        EXPECT_EQ(run_with_file_limit(std::string(PROGRAMS_DIR) + "/" + program, dir.path(), 4), 1);
        EXPECT_EQ(dir.read("moldar.tmp"), "");
    }
}

// A side file on a full device: exit status 1, the result stays in the work
// file and the other side file is written.
TEST(DesignPrograms, AFailedWriteOfASideFileExitsOne) {
    const struct {
        const char *program, *work, *full, *result;
        std::pair<const char *, const char *> other;
    } cases[] = {
        {"velkor", "269 1450.000000\n269 100.000000\n-1\n", "rat_data.dat", "268 2\n-1",
         {"vel_data.dat", "246.226415\n98.490566\n98.490566\n-1"}},
        {"velkor", "269 1450.000000\n269 100.000000\n-1\n", "vel_data.dat", "268 2\n-1",
         {"rat_data.dat", "5.888889\n2.500000\n1.000000\n-1"}},
        {"module", "269 0.100000\n269 20.000000\n269 0.030000\n-1\n", "put_mod.dat", "268 2\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.full);
        scratch_dir dir;
        for (const char *name : shipped)
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, dir.path() / name);
        dir.write("moldar.tmp", c.work);
        fs::create_symlink("/dev/full", dir.path() / c.full);
        run_result r = run_program({std::string(PROGRAMS_DIR) + "/" + c.program}, dir.path());
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(dir.read("moldar.tmp"), c.result);
        if (c.other.first != nullptr) {
            EXPECT_EQ(dir.read(c.other.first), c.other.second);
        }
    }
}

// ---- The shipped data files --------------------------------------------------

// The numbers of a data file, in order.
std::vector<double> numbers(const char *name) {
    std::istringstream in(read_file(fs::path(EXAMPLES_DIR) / name));
    std::vector<double> v;
    double x;
    while (in >> x)
        v.push_back(x);
    EXPECT_TRUE(in.eof()) << name << " holds something that is not a number";
    return v;
}

TEST(DesignData, StageRatiosAscendWithTwoAndTwoAndAHalfAdjacent) {
    std::vector<double> t = numbers("tables.dat");
    ASSERT_EQ(t.size(), 31u);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    EXPECT_EQ(std::adjacent_find(t.begin(), t.end()), t.end()) << "a ratio appears twice";
    auto two = std::find(t.begin(), t.end(), 2.0);
    ASSERT_NE(two, t.end());
    EXPECT_EQ(*(two + 1), 2.5);
    // Every remainder velkor looks up (1.06 to 5.91) has a neighbour on each side.
    EXPECT_LT(t.front(), 1.06);
    EXPECT_GE(t.back(), 5.91);
}

TEST(DesignData, NineModulesInMillimetres) {
    std::vector<double> m = numbers("mo_table.dat");
    ASSERT_EQ(m.size(), 9u);
    EXPECT_TRUE(std::is_sorted(m.begin(), m.end()));
    EXPECT_EQ(m.front(), 1.0);
    EXPECT_EQ(m.back(), 6.0);
}

} // namespace
