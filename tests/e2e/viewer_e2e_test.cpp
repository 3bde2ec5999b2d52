// The environment's source viewer run headless on key scripts: each case
// compiles and links one small rule base "t", puts the source under test in
// its place as "t.rl" (or none), runs orvante on a key script and compares
// the screens against tests/e2e/fixtures/viewer/<case>.screens, which hold
// the screens the case must show under their "=== key N ===" headers.
#include "runprog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const char *const rule_base = "TITLE T\nBOOLEAN P\nBOOLEAN M\nSET P\nGOAL M\nRULE R IF P THEN M\nEND\n";

// orvante in the environment on `source` as the rule base's source file.
run_result run_viewer(const std::optional<std::string> &source, const std::string &script) {
    scratch_dir dir;
    dir.write("t.rl", rule_base);
    EXPECT_EQ(run_program({VLX_PATH, "t"}, dir.path()).status, 0);
    EXPECT_EQ(run_program({VLXLINK_PATH, "t"}, dir.path()).status, 0);
    fs::remove(dir.path() / "t.rl");
    if (source)
        dir.write("t.rl", *source);
    return run_program({ORVANTE_PATH}, dir.path(), script);
}

// n lines of 64 characters and a line feed each, numbered.
std::string lines_of_65(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        std::string l = "# line " + std::to_string(i) + " ";
        l.resize(64, '.');
        s += l + "\n";
    }
    return s;
}

std::string repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

struct viewer_case {
    const char *name;
    const char *what;
    std::optional<std::string> source;
    std::string script;
};

std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + i % 10);
    return s;
}

TEST(Viewer, EdgeCasesAgainstGoldenScreens) {
    const std::string size_limit = lines_of_65(1000); // 65000 bytes
    const viewer_case cases[] = {
        {"size_65000", "a source of 65000 bytes is shown, to its last line", size_limit,
         repeat("<PgDn>", 57) + "<A-x>"},
        {"size_65001", "a source of 65001 bytes is refused in the box; a key ends the program",
         "#" + size_limit, "<Space>"},
        {"lines_1999", "1999 line feeds are shown, to the last line", repeat("#\n", 1998) + "# LAST\n",
         repeat("<PgDn>", 113) + "<A-x>"},
        {"lines_2000", "2000 line feeds are refused in the box", repeat("#\n", 2000), "<Space>"},
        {"tabs", "tab stops every 8 columns from screen column 1; a tab at the edge stops at column 78",
         "\tTAB AT START\nAB\tC\n12345678\tX\n\t\tTWO TABS\n" + std::string(75, 'x') + "\tY\n", "<A-x>"},
        {"long_line", "End and Right on a line of 100 characters scroll one column a press to its last "
                      "character; a line of 50 does not scroll; Home scrolls back",
         digits(100) + "\n" + digits(50) + "\n",
         "<End><Right><Down><Right><Up>" + repeat("<Right>", 22) + "<Home><A-x>"},
        {"no_final_line_end", "the last line of a short source without a final line end is drawn and "
                              "reached",
         std::string("LINE ONE\nLINE TWO\nLAST LINE WITHOUT LINE END"), "<Down><Down><Down><A-x>"},
        {"missing_source", "no source file: the message on the cleared screen", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        auto r = run_viewer(c.source, c.script);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, ""); // ended by the program, not by the script running out
        auto shown = screens_by_header(r.out);
        auto golden = screens_by_header(read_file(fs::path(FIXTURE_DIR) / "viewer" / (std::string(c.name) + ".screens")));
        ASSERT_FALSE(golden.empty());
        bool same = true;
        for (const auto &[header, screen] : golden) {
            EXPECT_EQ(shown[header], screen) << header;
            same = same && shown[header] == screen;
        }
        if (!same) { // the whole run, to compare by eye
            fs::create_directories(fs::path(BUILD_DIR) / "e2e-actual");
            std::ofstream(fs::path(BUILD_DIR) / "e2e-actual" / (std::string(c.name) + ".screens")) << r.out;
        }
    }
}

// A DOS source (CR LF line ends) shows and counts its lines as the same
// source with LF line ends does.
TEST(Viewer, DosLineEndsShowAsLinuxOnes) {
    const std::string text = "FIRST\nSECOND\tTAB\nTHIRD\n";
    std::string dos;
    for (char c : text)
        dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string script = "<PgDn><A-x>";
    auto unix_run = run_viewer(text, script), dos_run = run_viewer(dos, script);
    auto a = screens_by_header(unix_run.out), b = screens_by_header(dos_run.out);
    ASSERT_EQ(a.count("=== key 2 ==="), 1u);
    EXPECT_EQ(a["=== key 1 ==="], b["=== key 1 ==="]);
    EXPECT_EQ(a["=== key 2 ==="], b["=== key 2 ==="]);
    EXPECT_NE(b["=== key 2 ==="].find("Line   4  Col   1"), std::string::npos) << b["=== key 2 ==="];
}

// A source name that the directory search does not find as a file (here a
// folder, which opens but has no size): the message names it.
TEST(Viewer, SourceWithoutASizeEndsWithItsName) {
    scratch_dir dir;
    dir.write("t.rl", rule_base);
    ASSERT_EQ(run_program({VLX_PATH, "t"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "t"}, dir.path()).status, 0);
    fs::remove(dir.path() / "t.rl");
    fs::create_directory(dir.path() / "t.rl");
    auto r = run_program({ORVANTE_PATH}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    auto shown = screens_by_header(r.out);
    ASSERT_EQ(shown.size(), 1u) << r.out; // no key was awaited
    EXPECT_EQ(shown["=== end ==="].substr(0, shown["=== end ==="].find('\n') + 1),
              "could not find the source file 't.rl'\n");
}

} // namespace
