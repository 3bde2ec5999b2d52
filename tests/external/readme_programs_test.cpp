// The README's commands for running a design program by hand, as they stand
// there, from a stand-in for the top of the repository (its "build" is this
// build, its "examples" the shipped ones); what they print must be the
// README's text block that follows.
#include "runprog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The README's fenced blocks, each with its opening line.
std::vector<std::pair<std::string, std::string>> fenced_blocks() {
    std::istringstream in(read_file(README_PATH));
    std::vector<std::pair<std::string, std::string>> blocks;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line.rfind("```", 0) == 0) {
            inside = true;
            blocks.push_back({line, ""});
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            blocks.back().second += line + "\n";
        }
    }
    return blocks;
}

TEST(ReadmePrograms, VelkorByHandPrintsWhatTheReadmeShows) {
    auto blocks = fenced_blocks();
    std::size_t i = 0;
    while (i < blocks.size() && blocks[i].second.find("build/external") == std::string::npos)
        ++i;
    ASSERT_LT(i + 1, blocks.size()) << "no sh block with build/external and its output in " << README_PATH;
    EXPECT_EQ(blocks[i].first, "```sh");
    EXPECT_EQ(blocks[i + 1].first, "```text");

    scratch_dir top;
    fs::create_directory_symlink(BUILD_DIR, top.path() / "build");
    fs::create_directory_symlink(EXAMPLES_DIR, top.path() / "examples");
    top.write("readme.sh", "set -e\nPATH=/usr/bin:/bin; export PATH\n" + blocks[i].second);
    run_result r = run_program({"/bin/sh", (top.path() / "readme.sh").string()}, top.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, blocks[i + 1].second);
    EXPECT_TRUE(fs::exists(top.path() / "gears" / "vel_data.dat"));
}

// Installing puts the nine programs into bin/ beside the others and the data
// files with the examples.
TEST(InstallPrograms, DesignProgramsAndTheirDataAreInstalled) {
    scratch_dir prefix;
    run_result r = run_program({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.path().string()},
                               prefix.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const char *prog : {"velkor", "pasmit", "module", "halvesk", "sarbok", "miltren", "yelbrin", "taviro",
                             "lusmar", "vlx"})
        EXPECT_EQ(access((prefix.path() / "bin" / prog).c_str(), X_OK), 0) << prog;
    for (const char *data : {"tables.dat", "mo_table.dat"})
        EXPECT_EQ(read_file(prefix.path() / "share/orvante/examples" / data),
                  read_file(fs::path(EXAMPLES_DIR) / data))
            << data;
}

} // namespace
