// Every example of the guides in docs/*.md, run with the real programs, so
// the guides cannot drift from what the programs do. A guide marks its
// fenced blocks by their info word:
//   rl [name]          a rule base, written to name.rl ("example" without a
//                      name) and compiled with vlx: it must compile, and
//                      without a warning unless a vlx-output block follows;
//   rl-include file    a file that a later rule base includes or loads;
//   rl-error [name]    a rule base that vlx must refuse (exit status 1);
//                      a vlx-output block must follow;
//   vlx-output         lines that vlx printed for the block before, in order;
//   keys               a key script: the last rule base compiled is linked
//                      with vlxlink and consulted with orvante -r on it,
//                      which must run to its end (Exit Session);
//   infer.log, screen  lines of the trace, or of the screens shown, that the
//                      consultation before wrote, in order;
//   file name          lines of a file that the run before wrote;
//   examples           files of examples/ copied into the scratch folder,
//                      one name a line;
//   text name          a file written as it stands (a decomposition, a
//                      precondition file, a frame-base file);
//   program name       the same, made executable: a design program;
//   moldar args...     moldar run with these arguments, the block's text on
//                      its standard input; a following screen block holds
//                      lines of what it printed, file blocks lines of the
//                      files it wrote;
//   env-keys           the last rule base compiled, linked and run in the
//                      environment (orvante without -r) on this key script,
//                      which must end the program (Alt-X); screen blocks
//                      after it hold lines of its screens.
// Every fenced block carries one of these words. All blocks of one guide
// share one scratch folder, in the guide's order.
#include "docs_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

struct block {
    int line;         // of the opening fence, from 1
    std::string kind; // the info word
    std::string arg;  // the word after it, if any
    std::string text;
    std::string info; // the whole info string
};

// The fenced blocks of a Markdown text.
std::vector<block> blocks_of(const std::string &markdown) {
    std::vector<block> found;
    std::optional<block> open;
    int number = 0;
    for (const auto &line : docstest::lines_of(markdown)) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (open)
                open->text += line + "\n";
            continue;
        }
        if (open) {
            found.push_back(*open);
            open.reset();
            continue;
        }
        std::istringstream info(line.substr(3));
        block b{number, "", "", "", line.substr(3)};
        info >> b.kind >> b.arg;
        open = b;
    }
    EXPECT_FALSE(open) << "fence opened on line " << open->line << " is not closed";
    return found;
}

std::vector<std::string> expected_lines(const block &b) { return docstest::lines_of(b.text); }

struct guide_count {
    int blocks = 0; // fenced blocks checked
    int runs = 0;   // rule bases compiled, consultations, moldar runs
};

// Runs the blocks of one guide and counts them.
guide_count run_guide(const fs::path &guide) {
    auto blocks = blocks_of(read_file(guide));
    scratch_dir dir;
    std::string compiled; // the last rule base compiled
    std::optional<run_result> consulted;
    guide_count count;
    count.blocks = static_cast<int>(blocks.size());
    int &runs = count.runs;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const block &b = blocks[i];
        const block *next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
        SCOPED_TRACE(guide.filename().string() + ":" + std::to_string(b.line) + " (" + b.kind + ")");
        if (b.kind == "rl" || b.kind == "rl-error") {
            std::string name = b.arg.empty() ? "example" : b.arg;
            dir.write(name + ".rl", b.text);
            auto r = run_program({VLX_PATH, name}, dir.path());
            ++runs;
            bool shown = next != nullptr && next->kind == "vlx-output";
            if (b.kind == "rl") {
                EXPECT_EQ(r.status, 0) << r.out;
                if (!shown) {
                    EXPECT_EQ(r.out.find("[warning]"), std::string::npos) << r.out;
                }
                compiled = r.status == 0 ? name : "";
            } else {
                EXPECT_EQ(r.status, 1) << r.out;
                EXPECT_TRUE(shown) << "an rl-error block needs a vlx-output block after it";
                compiled = "";
            }
            if (shown) {
                EXPECT_EQ(docstest::first_missing(r.out, expected_lines(*next)), "") << r.out;
                ++i;
            }
            consulted.reset();
        } else if (b.kind == "rl-include") {
            EXPECT_FALSE(b.arg.empty()) << "an rl-include block needs a file name";
            dir.write(b.arg, b.text);
        } else if (b.kind == "keys") {
            EXPECT_FALSE(compiled.empty()) << "a keys block needs a rule base compiled before it";
            if (compiled.empty())
                continue;
            std::string keys = b.text;
            consulted = docstest::consult(dir, compiled, keys);
            ++runs;
            EXPECT_EQ(consulted->status, 1);
            EXPECT_EQ(consulted->err, "") << "the key script must end the consultation";
        } else if (b.kind == "env-keys") {
            EXPECT_FALSE(compiled.empty()) << "an env-keys block needs a rule base compiled before it";
            if (compiled.empty())
                continue;
            auto link = run_program({VLXLINK_PATH, compiled}, dir.path());
            EXPECT_EQ(link.status, 0) << link.err;
            consulted = run_program({ORVANTE_PATH}, dir.path(), b.text);
            ++runs;
            EXPECT_EQ(consulted->status, 1);
            EXPECT_EQ(consulted->err, "") << "the key script must end the program";
        } else if (b.kind == "examples") {
            for (const auto &name : expected_lines(b))
                if (!name.empty())
                    dir.write(name, read_file(fs::path(EXAMPLES_DIR) / name));
        } else if (b.kind == "text" || b.kind == "program") {
            EXPECT_FALSE(b.arg.empty()) << "a " << b.kind << " block needs a file name";
            dir.write(b.arg, b.text);
            if (b.kind == "program")
                chmod((dir.path() / b.arg).c_str(), 0755);
        } else if (b.kind == "moldar") {
            std::vector<std::string> argv{MOLDAR_PATH};
            std::istringstream words(b.info);
            std::string word;
            words >> word; // the kind
            while (words >> word)
                argv.push_back(word);
            consulted = run_program(argv, dir.path(), b.text);
            ++runs;
        } else if (b.kind == "infer.log" || b.kind == "screen" || b.kind == "file") {
            EXPECT_TRUE(consulted) << "a " << b.kind << " block needs a keys block before it";
            EXPECT_TRUE(b.kind != "file" || dir.exists(b.arg)) << b.arg << " was not written";
            if (!consulted || (b.kind == "file" && !dir.exists(b.arg)))
                continue;
            std::string text = b.kind == "screen" ? consulted->out
                               : b.kind == "file" ? dir.read(b.arg)
                                                  : dir.read("infer.log");
            EXPECT_EQ(docstest::first_missing(text, expected_lines(b)), "") << text;
        } else if (b.kind == "vlx-output") {
            ADD_FAILURE() << "a vlx-output block must follow an rl or rl-error block";
        } else {
            ADD_FAILURE() << "unknown kind of block: \"" << b.kind << "\"";
        }
    }
    return count;
}

TEST(GuideExamples, EveryRuleLanguageBlockCompilesAndEveryConsultationConcludes) {
    std::set<fs::path> guides;
    for (const auto &e : fs::directory_iterator(DOCS_DIR))
        if (e.path().extension() == ".md")
            guides.insert(e.path());
    ASSERT_FALSE(guides.empty());
    for (const auto &guide : guides) {
        guide_count count = run_guide(guide);
        EXPECT_GT(count.runs, 0) << guide << " has no example";
        std::cout << guide.filename().string() << ": " << count.blocks << " example blocks checked, "
                  << count.runs << " runs\n";
    }
}

// A guide's blocks are read with their info word, name, line and text.
TEST(GuideExamples, BlocksAreReadWithTheirKindNameLineAndText) {
    auto blocks = blocks_of("text\n```rl first\nTITLE T\n```\n```vlx-output\nok\n```\n"
                            "```\nplain\n```\n```keys\n4\n```\n");
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].kind, "rl");
    EXPECT_EQ(blocks[0].arg, "first");
    EXPECT_EQ(blocks[0].line, 2);
    EXPECT_EQ(blocks[0].text, "TITLE T\n");
    EXPECT_EQ(blocks[1].kind, "vlx-output");
    EXPECT_EQ(blocks[2].kind, "");
    EXPECT_EQ(blocks[3].text, "4\n");
}

} // namespace
