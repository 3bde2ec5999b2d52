// Running a command line through the shell, the system's command interpreter.
#include "command.h"

#include "console.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace pc {

namespace {

// In the child: an empty standard input when the console is headless,
// then the shell. Only async-signal-safe calls after fork.
[[noreturn]] void exec_child(const char *line, bool headless) {
    if (headless) {
        int fd = open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            dup2(fd, STDIN_FILENO);
            if (fd != STDIN_FILENO)
                close(fd);
        }
    }
    execl("/bin/sh", "sh", "-c", line, static_cast<char *>(nullptr));
    _exit(127);
}

// Waits for the child; its exit status, or -1.
int wait_child(pid_t pid) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace

int run_command(const std::string &line) {
    bool terminal = pc_is_terminal();
    flush();
    if (terminal)
        pc_close(); // the child gets the terminal in its own modes
    std::cout.flush();
    std::fflush(nullptr); // nothing buffered is written twice by the child
    pid_t pid = fork();
    if (pid == 0)
        exec_child(line.c_str(), !terminal);
    int status = pid < 0 ? -1 : wait_child(pid);
    if (terminal)
        pc_open(); // raw again; the next flush repaints the whole screen
    return status;
}

int run_program_by_name(const std::string &name) {
    if (name.empty() || name.find('/') != std::string::npos)
        return -1;
    std::string local = "./" + name;
    struct stat st {};
    bool here = stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(local.c_str(), X_OK) == 0;
    std::string arg0 = name;
    char *argv[] = {arg0.data(), nullptr};
    std::fflush(nullptr); // nothing buffered is written twice
    pid_t pid = 0;
    int rc = here ? posix_spawn(&pid, local.c_str(), nullptr, nullptr, argv, environ)
                  : posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
        return -1;
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0)
        if (errno != EINTR)
            return 128;
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
}

} // namespace pc
