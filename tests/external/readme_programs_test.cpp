// The README's commands for running a design program by hand, as they stand
// there, from a stand-in for the top of the repository (its "build" is this
// build, its "examples" the shipped ones); what they print must be the
// README's text block that follows.
#include "runprog.h"

#include <gtest/gtest.h>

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

} // namespace
