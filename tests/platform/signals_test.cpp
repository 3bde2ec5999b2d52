// The fatal-signal clean-ups and the signals of a child program, each case
// in a process of its own: the temporary folder is removed on a signal
// however often the console was closed and opened around it; while a child
// runs the parent ignores SIGINT and SIGQUIT, and the child starts with
// the default actions (or with the parent's earlier SIG_IGN).
#include "command.h"
#include "console.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The pipe on which a child reports the temporary folder it made.
int report_fd = -1;

// Makes a temporary file and reports its folder to the test.
void make_folder() {
    pc::temp_file_create();
    std::string folder = pc::temp_folder_path() + "\n";
    if (write(report_fd, folder.data(), folder.size()) < 0)
        std::_Exit(120);
}

struct child_end {
    int status; // as a shell reports it: 128 + the signal when one ended it
    std::string folder;
};

// Runs body in a child with standard input and output on /dev/null; body
// makes the folder with make_folder, and its result is the exit status.
child_end in_child(int (*body)()) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        report_fd = fds[1];
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        std::exit(body()); // the folder goes at exit
    }
    close(fds[1]);
    child_end end{-1, ""};
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        end.folder += c;
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    end.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return end;
}

TEST(FatalSignals, TheFolderGoesAfterTheConsoleClosedAndOpened) {
    // The console opened before and after the first temporary file, and
    // closed and opened again as around a child program.
    struct way {
        const char *name;
        int (*body)();
    } ways[] = {
        {"opened before, closed", [] {
             pc::pc_open();
             make_folder();
             pc::pc_close();
             std::raise(SIGTERM);
             return 0;
         }},
        {"closed and opened again", [] {
             pc::pc_open();
             make_folder();
             pc::pc_close();
             pc::pc_open();
             std::raise(SIGTERM);
             return 0;
         }},
        {"after a command", [] {
             pc::pc_open();
             make_folder();
             pc::run_command("true");
             std::raise(SIGHUP);
             return 0;
         }},
    };
    for (const way &w : ways) {
        SCOPED_TRACE(w.name);
        child_end end = in_child(w.body);
        ASSERT_FALSE(end.folder.empty());
        EXPECT_GT(end.status, 128); // the signal still ended the process
        EXPECT_FALSE(fs::exists(end.folder));
    }
}

TEST(ChildSignals, TheParentIgnoresIntAndQuitWhileAChildRuns) {
    // The child signals its parent: the parent goes on and has its
    // handlers back afterwards, so a later SIGINT still cleans up.
    child_end end = in_child([] {
        make_folder();
        if (pc::run_command("kill -INT $PPID; kill -QUIT $PPID; exit 3") != 3)
            return 10;
        std::raise(SIGINT);
        return 0;
    });
    EXPECT_EQ(end.status, 128 + SIGINT);
    EXPECT_FALSE(fs::exists(end.folder));
}

TEST(ChildSignals, TheChildStartsWithTheDefaultActions) {
    // Killed by its own SIGINT: not ignored in the child.
    EXPECT_EQ(in_child([] { return pc::run_command("kill -INT $$; exit 4") == -1 ? 0 : 11; }).status, 0);
    EXPECT_EQ(in_child([] { return pc::run_command("kill -TERM $$; exit 4") == -1 ? 0 : 11; }).status, 0);
    // Ignored before the parent ran it: ignored in the child too.
    EXPECT_EQ(in_child([] {
                  std::signal(SIGINT, SIG_IGN);
                  return pc::run_command("kill -INT $$; exit 4");
              }).status,
              4);
}

TEST(ChildSignals, ProgramsByNameAlike) {
    child_end end = in_child([] {
        make_folder();
        const std::string dir = pc::temp_folder_path();
        std::string tool = dir + "/tool";
        FILE *f = std::fopen(tool.c_str(), "w");
        std::fputs("#!/bin/sh\nkill -INT $PPID\nkill -INT $$\nexit 5\n", f);
        std::fclose(f);
        chmod(tool.c_str(), 0755);
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
        int status = pc::run_program_by_name("tool");
        unlink(tool.c_str());
        return status == -1 ? 0 : 12;
    });
    EXPECT_EQ(end.status, 0);
}

} // namespace
