// Signals around RUN in a real terminal: a consultation whose rule base
// loads the steel section tables (so its private temporary folder exists)
// runs outside programs that sleep. Ctrl-C during one ends only that
// program; SIGTERM to orvante, during a later one or at a question after
// one, removes the temporary folder and leaves the terminal as the shell
// had it.
#include "tmux_harness.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The folder and its rule base, compiled and linked, with the programs
// RUN starts in bin/: each says that it started and notes its pid, then
// sleeps (exec, so that pid is the sleep's).
void prepare(const scratch_dir &dir, const std::string &then) {
    for (const char *f : {"angle.dat", "channel.dat", "isection.dat", "orvinf.db"})
        dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));
    dir.write("sig.rl", "TITLE SIGNALS\nSTRING SECTION\nBOOLEAN DONE, MORE\nGOAL DONE\n"
                        "RULE GET IF DBMS(channel; ZXX > 100.0; SECTION) THEN " +
                            then + " AND DONE\nQUERY MORE \"Shall the design go on?\"\nEND\n");
    ASSERT_EQ(run_program({VLX_PATH, "sig"}, dir.path()).status, 0);
    ASSERT_EQ(run_program({VLXLINK_PATH, "sig"}, dir.path()).status, 0);
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(dir.path() / "tmp");
    for (const char *name : {"napone", "naptwo"}) {
        dir.write(std::string("bin/") + name, std::string("#!/bin/sh\necho ") + name + " started\necho $$ > " +
                                                  name + ".pid\nexec sleep 60\n");
        chmod((dir.path() / "bin" / name).c_str(), 0755);
    }
    dir.write("bin/quick", "#!/bin/sh\necho quick ran\n");
    chmod((dir.path() / "bin" / "quick").c_str(), 0755);
}

// orvante -r in the folder, its temporary folder under tmp/ and the
// programs on PATH.
std::vector<std::string> orvante_command(const scratch_dir &dir) {
    return {"/usr/bin/env", "TMPDIR=" + (dir.path() / "tmp").string(),
            "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin", ORVANTE_PATH, "-r"};
}

std::size_t entries(const fs::path &p) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(p))
        ++n;
    return n;
}

// Ends a program RUN left sleeping, by the pid it noted.
void end_sleeper(const scratch_dir &dir, const char *name) {
    std::string file = std::string(name) + ".pid";
    if (dir.exists(file))
        kill(std::stoi(dir.read(file)), SIGKILL);
}

TEST(RunSignalsInTmux, CtrlCEndsOnlyTheChildAndTermCleansUp) {
    ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(prepare(dir, "RUN napone AND RUN naptwo"));
    tmux_session t(orvante_command(dir), dir.path());
    t.timeout = std::chrono::milliseconds(30000); // sanitizer builds start slowly

    ASSERT_TRUE(t.wait_for("napone started")) << t.screen_text();
    EXPECT_EQ(entries(dir.path() / "tmp"), 1u); // the private folder of the relations
    EXPECT_TRUE(t.key("C-c"));
    ASSERT_TRUE(t.wait_for("naptwo started")) << t.screen_text(); // the consultation went on
    int pid = t.program_pid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0) << "orvante ended with the Ctrl-C";
    EXPECT_EQ(entries(dir.path() / "tmp"), 1u);

    kill(pid, SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM) << t.screen_text();
    EXPECT_EQ(entries(dir.path() / "tmp"), 0u) << "the temporary folder was left behind";
    EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
    end_sleeper(dir, "napone");
    end_sleeper(dir, "naptwo");
}

TEST(RunSignalsInTmux, TermAtAQuestionAfterARunCleansUp) {
    ASSERT_FALSE(tmux_session::tmux_path().empty()) << "tmux is not installed (scripts/deps installs it)";
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(prepare(dir, "RUN quick AND ASK MORE"));
    tmux_session t(orvante_command(dir), dir.path());
    t.timeout = std::chrono::milliseconds(30000);

    ASSERT_TRUE(t.wait_for("Shall the design go on?")) << t.screen_text(); // raw again, after the RUN
    EXPECT_EQ(entries(dir.path() / "tmp"), 1u);
    int pid = t.program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM) << t.screen_text();
    EXPECT_EQ(entries(dir.path() / "tmp"), 0u) << "the temporary folder was left behind";
    EXPECT_TRUE(tmux_session::cooked(t.stty_after())) << t.stty_after();
    EXPECT_EQ(t.display("#{cursor_flag}"), "1");
}

} // namespace
