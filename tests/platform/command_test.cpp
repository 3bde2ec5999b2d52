// Running a program by its bare name: the current folder first, then PATH,
// no shell, and the exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "command.h"

namespace {

namespace fs = std::filesystem;

class RunByName : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orv_cmd_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directory(dir_ / "bin");
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        const char *p = std::getenv("PATH");
        old_path_ = p != nullptr ? p : "";
        setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    void script(const fs::path &p, const std::string &body) {
        std::ofstream(p) << "#!/bin/sh\n" << body;
        chmod(p.c_str(), 0755);
    }
    std::string read(const std::string &name) {
        std::ifstream f(dir_ / name);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    fs::path dir_, old_cwd_;
    std::string old_path_;
};

TEST_F(RunByName, CurrentFolderFirstThenPath) {
    script(dir_ / "bin" / "tool", "echo path >> log\nexit 3\n");
    EXPECT_EQ(pc::run_program_by_name("tool"), 3);
    script(dir_ / "tool", "echo here >> log\n");
    EXPECT_EQ(pc::run_program_by_name("tool"), 0);
    EXPECT_EQ(read("log"), "path\nhere\n");
    script(dir_ / "tool", "kill -9 $$\n");
    EXPECT_EQ(pc::run_program_by_name("tool"), -1); // ended by a signal
    script(dir_ / "tool", "exit 137\n");
    EXPECT_EQ(pc::run_program_by_name("tool"), 137); // an exit status, whatever its value
}

TEST_F(RunByName, NamesThatAreNotRun) {
    script(dir_ / "bin" / "tool", "echo ran >> log\n");
    for (const char *name : {"missing", "", "bin/tool", "./bin/tool", "tool; echo shell >> log", "tool > x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pc::run_program_by_name(name), -1);
    }
    EXPECT_FALSE(fs::exists(dir_ / "log"));
    EXPECT_FALSE(fs::exists(dir_ / "x"));
    // a folder or a plain file of that name here is passed over for PATH
    fs::create_directory(dir_ / "tool");
    EXPECT_EQ(pc::run_program_by_name("tool"), 0);
    EXPECT_EQ(read("log"), "ran\n");
}

} // namespace
