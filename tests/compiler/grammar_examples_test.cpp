// Every rule base that ships in examples/ compiles cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "runprog.h"

namespace fs = std::filesystem;

namespace {

// The .rl files of a folder, by name.
std::set<std::string> sources(const fs::path &dir) {
    // A set gives a fixed order by name, whatever order the folder is read in.
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().extension() == ".rl")
            names.insert(e.path().filename().string());
    return names;
}

// Files that other sources include: these are pieces, not rule bases.
std::set<std::string> included(const fs::path &dir, const std::set<std::string> &names) {
    // The keyword counts only at the start of a line. The second group is the file name, which
    // ends at the first blank or line end, so a CR isn't taken into it.
    static const std::regex include_line(R"((^|\n)\$INCLUDE[ \t]+([^ \t\r\n]+))");
    std::set<std::string> pieces;
    for (const auto &name : names) {
        std::string text = testsupport::read_file(dir / name);
        for (std::sregex_iterator it(text.begin(), text.end(), include_line), end; it != end; ++it)
            pieces.insert((*it)[2].str());
    }
    return pieces;
}

TEST(GrammarExamples, EveryRuleBaseCompilesWithoutWarnings) {
    const fs::path examples = EXAMPLES_DIR;
    auto names = sources(examples);
    auto pieces = included(examples, names);
    testsupport::scratch_dir dir;
    // The pieces are copied too, and before the first compilation, because the sources that
    // include them are compiled in this folder.
    for (const auto &name : names)
        dir.write(name, testsupport::read_file(examples / name));
    int compiled = 0;
    for (const auto &name : names) {
        if (pieces.count(name))
            continue;
        SCOPED_TRACE(name);
        // The compiler is given the name without its extension and leaves its result beside the
        // source as base.rbs.
        std::string base = fs::path(name).stem().string();
        auto r = testsupport::run_program({VLX_PATH, base}, dir.path());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("[warning]"), std::string::npos) << r.out;
        EXPECT_TRUE(dir.exists(base + ".rbs"));
        ++compiled;
    }
    // Without this, a folder with no rule bases would pass, as the loop would check nothing.
    EXPECT_GT(compiled, 0) << "no rule base found in " << examples;
}

} // namespace
