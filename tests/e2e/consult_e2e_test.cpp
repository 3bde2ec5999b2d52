// orvante run headless on key scripts, in a scratch folder where vlx and
// vlxlink built the run file from fixture rule bases. Each case has three
// golden files: <case>.keys (the key script), <case>.screens (screens the
// run must show, each under its "=== key N ===" or "=== end ===" header, as
// orvante writes them) and <case>.log (the whole "infer.log").
#include "runprog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string &name) { return read_file(fs::path(FIXTURE_DIR) / name); }

// Copies the rule bases into dir, compiles each and links the first.
void build_runfile(const scratch_dir &dir, const std::vector<std::string> &bases) {
    for (const auto &b : bases) {
        dir.write(b + ".rl", fixture(b + ".rl"));
        auto r = run_program({VLX_PATH, b}, dir.path());
        ASSERT_EQ(r.status, 0) << b << "\n" << r.out;
    }
    auto r = run_program({VLXLINK_PATH, bases.front()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
}

// The inside of the Output window of a run-mode screen: rows 1 to 20
// without the frame and trailing blanks, trailing empty rows dropped.
std::string output_window(const std::string &screen) {
    const std::string bar = "│";
    std::string text;
    std::size_t at = screen.find('\n') + 1; // past the top frame row
    for (int row = 1; row <= 20 && at < screen.size(); ++row) {
        std::size_t eol = screen.find('\n', at);
        std::string line = screen.substr(at, eol - at);
        if (line.rfind(bar, 0) == 0)
            line.erase(0, bar.size());
        if (line.size() >= bar.size() && line.compare(line.size() - bar.size(), bar.size(), bar) == 0)
            line.erase(line.size() - bar.size());
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
        at = eol + 1;
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

struct consultation {
    const char *name;                // the golden files' name
    std::vector<std::string> bases;  // the rule bases, the one linked first
    std::vector<std::string> args;   // orvante's arguments
    const char *what;                // what the case shows
};

const consultation consultations[] = {
    {"beam", {"beam"}, {"-r"},
     "backward chaining; goal selection through a goal tree with every option and message; "
     "a goal that fails, then one reached through a sub-goal; What and How"},
    {"crane", {"crane"}, {"-r"},
     "forward chaining; RESTART undefines the CLEAR variable only; What If on the weight "
     "reaches the crane again, with the other value"},
    {"gear", {"gear", "housing"}, {"-r"},
     "hybrid chaining with a nested backward chain; LOAD switches to housing, whose goals "
     "replace the rest of gear's; the globals survive, and How names the rule of gear that "
     "concluded STAGES; STOP ends before SPARE"},
    {"environment", {"gear", "housing"}, {},
     "the environment starts on its screen, shows the consultation screen on Alt-F5 and ends "
     "on Alt-X"},
    {"environment_go", {"gear", "housing"}, {},
     "Go (F9) in the environment: gear without LOAD, NEVER's failure box, the end box, the "
     "Explain Facility, the reload question (Alt-2 ignored, n, then y); the reset clears the "
     "globals and starts an empty infer.log; the next pass reloads gear; then Alt-X"},
    {"environment_commands", {"gear", "housing"}, {},
     "the environment's commands: each pull-down of the menu bar opened (Right wraps to File) and "
     "closed; Variables Clear from the menu and Expand (Ctrl-F1) ask for a name, Esc cancels them; "
     "Os shell runs nothing headless and notes it; Load and Reset while browsing do nothing; a "
     "breakpoint on RULE TWO STAGE (F2) stops the run (F9) there; Load at the stop refuses GEAR "
     "and takes gear, whose pass starts afresh; ratio 12 LOADs housing, STOP ends; the reset "
     "(r) cannot reload housing, whose EXTERN RATIO lost its value with the globals, says so in "
     "the error box and starts over with gear; then Alt-X"},
};

TEST(Consultation, KeyScriptsAgainstGoldenScreensAndTraces) {
    for (const auto &c : consultations) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        scratch_dir dir;
        build_runfile(dir, c.bases);
        std::vector<std::string> argv{ORVANTE_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = run_program(argv, dir.path(), fixture(std::string(c.name) + ".keys"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, ""); // ended by the program, not by the script running out
        auto shown = screens_by_header(r.out);
        auto golden = screens_by_header(fixture(std::string(c.name) + ".screens"));
        ASSERT_FALSE(golden.empty());
        for (const auto &[header, screen] : golden) {
            EXPECT_EQ(shown.count(header), 1u) << header; // notes have no screen of their own
            EXPECT_EQ(shown[header], screen) << header;
        }
        EXPECT_EQ(shown.count("=== end ==="), 1u);
        EXPECT_EQ(dir.read("infer.log"), fixture(std::string(c.name) + ".log"));
    }
}

// A program that RUN starts gets the standard streams, not the files the
// consultation holds open ("infer.log", the run file).
TEST(Consultation, ARunProgramInheritsNoneOfTheConsultationsFiles) {
    scratch_dir dir;
    dir.write("fds.rl", "TITLE FDS\nBOOLEAN P, DONE\nSET P\nGOAL DONE\n"
                        "RULE R IF P THEN RUN sh fds.sh AND DONE\nEND\n");
    dir.write("fds.sh", "for f in /proc/$$/fd/*; do readlink \"$f\"; done > fds.txt\n");
    ASSERT_EQ(run_program({VLX_PATH, "fds"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "fds"}, dir.path()).status, 0);
    run_program({ORVANTE_PATH, "-r"}, dir.path());
    ASSERT_TRUE(dir.exists("fds.txt"));
    std::string open_files = dir.read("fds.txt");
    EXPECT_NE(open_files.find("fds.txt"), std::string::npos) << open_files; // the listing saw its own output
    EXPECT_EQ(open_files.find("infer.log"), std::string::npos) << open_files;
    EXPECT_EQ(open_files.find("runfile"), std::string::npos) << open_files;
}

TEST(Consultation, UnreadableRunFileEndsWithTwoLines) {
    scratch_dir linked;
    build_runfile(linked, {"crane"});
    std::string good = linked.read("runfile");
    std::string bad_magic = good;
    bad_magic[0] = static_cast<char>(bad_magic[0] ^ 0x20);
    struct {
        const char *what;
        const std::string *runfile; // null: no run file at all
        const char *cause;
    } cases[] = {
        {"no runfile", nullptr, "Unable to open interface file"},
        {"wrong magic", &bad_magic, "Wrong interface file encountered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        if (c.runfile != nullptr)
            dir.write("runfile", *c.runfile);
        auto r = run_program({ORVANTE_PATH, "-r"}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        auto shown = screens_by_header(r.out);
        ASSERT_EQ(shown.size(), 1u) << r.out; // no key was awaited
        EXPECT_EQ(output_window(shown["=== end ==="]),
                  std::string("\nError while reading interface file\n") + c.cause);
        EXPECT_EQ(dir.read("infer.log"), "");
    }
}

} // namespace
