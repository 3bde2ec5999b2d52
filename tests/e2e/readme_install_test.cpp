// The README's install commands, as they stand there, on a stand-in for a
// fresh clone: its folder "build" is this build, its home folder a scratch
// one. They install into ~/.local, then compile, link and consult the
// installed example through the installed names, answered by a key script.
#include "runprog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The README's sh block that runs cmake --install; empty when there is none.
std::string install_block() {
    std::istringstream in(read_file(README_PATH));
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line == "```sh") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            if (block.find("cmake --install") != std::string::npos)
                return block;
            inside = false;
        } else if (inside) {
            block += line + "\n";
        }
    }
    return "";
}

std::string sh_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The answers to the example's questions, then Exit Session.
const char example_keys[] = "0\n100\n50\n100\n20\n100\n30\n100\n<Space>n\n0.7\n100\n<Enter>100\nn\n<Space>f\n100\n<Space><Space>15\n<Space>22\n<Space>21\n<Space>4\n";

TEST(ReadmeInstall, InstalledProgramsConsultTheInstalledExample) {
    std::string block = install_block();
    ASSERT_NE(block, "") << "no sh block with cmake --install in " << README_PATH;
    scratch_dir top;
    fs::create_directory_symlink(BUILD_DIR, top.path() / "build");
    fs::path home = top.path() / "home";
    fs::create_directory(home);
    // A bare PATH, so that only the installed programs can answer to their names.
    std::string cmake_dir = fs::path(CMAKE_COMMAND).parent_path().string();
    top.write("readme.sh", "set -e\nHOME=" + sh_quote(home.string()) + "; export HOME\nPATH=" +
                               sh_quote(cmake_dir + ":/usr/bin:/bin") + "; export PATH\n" + block);

    run_result r = run_program({"/bin/sh", (top.path() / "readme.sh").string()}, top.path(), example_keys);
    EXPECT_EQ(r.status, 1) << r.out << r.err; // orvante's status at the end of a consultation
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Inferencing Over !!!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4. Exit Session"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("=== end ==="), std::string::npos) << r.out;

    fs::path prefix = home / ".local";
    for (const char *prog : {"vlx", "vlxlink", "orvante"})
        EXPECT_EQ(access((prefix / "bin" / prog).c_str(), X_OK), 0) << prog;
    for (const auto &e : fs::directory_iterator(EXAMPLES_DIR)) {
        fs::path installed = prefix / "share/orvante/examples" / e.path().filename();
        EXPECT_EQ(read_file(installed), read_file(e.path())) << installed;
    }
    for (const char *guide :
         {"rule-language.md", "consultation.md", "decomposition-language.md", "environment.md"}) {
        fs::path installed = prefix / "share/doc/orvante" / guide;
        EXPECT_EQ(read_file(installed), read_file(fs::path(DOCS_DIR) / guide)) << installed;
    }
    for (const char *made : {"pump.rbs", "seal.rbs", "runfile", "infer.log"})
        EXPECT_TRUE(fs::exists(home / "pumps" / made)) << made;
}

} // namespace
