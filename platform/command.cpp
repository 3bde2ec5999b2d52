// Running a command line through the shell, the system's command interpreter,
// and a program by its bare name.
#include "command.h"

#include "console.h"
#include "signals.h"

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

// The spawn attributes: the child's signal mask and default actions.
class spawn_attributes {
public:
    explicit spawn_attributes(const child_signals &sigs) {
        posix_spawnattr_init(&attr_);
        posix_spawnattr_setsigmask(&attr_, &sigs.child_mask());
        posix_spawnattr_setsigdefault(&attr_, &sigs.child_defaults());
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~spawn_attributes() { posix_spawnattr_destroy(&attr_); }
    spawn_attributes(const spawn_attributes &) = delete;
    spawn_attributes &operator=(const spawn_attributes &) = delete;
    const posix_spawnattr_t *get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// Waits for the child: its exit status, or -1 when a signal ended it or
// the wait failed.
int wait_child(pid_t pid) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Starts argv[0] (found on PATH when `search`), with an empty standard
// input when `no_input`, and waits for it; SIGINT and SIGQUIT are ignored
// meanwhile. -1 when it could not be started.
int spawn_and_wait(const char *path, char *const argv[], bool search, bool no_input) {
    std::cout.flush();
    std::fflush(nullptr); // nothing buffered is written twice by the child
    child_signals sigs;
    spawn_attributes attr(sigs);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (no_input)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = search ? posix_spawnp(&pid, path, &actions, attr.get(), argv, environ)
                    : posix_spawn(&pid, path, &actions, attr.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc != 0 ? -1 : wait_child(pid);
}

} // namespace

int run_command(const std::string &line) {
    bool terminal = pc_is_terminal();
    flush();
    if (terminal)
        pc_close(); // the child gets the terminal in its own modes
    std::string arg0 = "sh", flag = "-c", text = line;
    char *argv[] = {arg0.data(), flag.data(), text.data(), nullptr};
    int status = spawn_and_wait("/bin/sh", argv, false, !terminal);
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
    return here ? spawn_and_wait(local.c_str(), argv, false, false) : spawn_and_wait(name.c_str(), argv, true, false);
}

} // namespace pc
