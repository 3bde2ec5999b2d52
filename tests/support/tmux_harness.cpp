// tmux harness (see tmux_harness.h).
#include "tmux_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// 'text' for /bin/sh, single quotes escaped.
std::string sh_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs argv and returns what it wrote. The output goes through a file, not
// a pipe: the tmux server that the first command starts keeps the client's
// standard output open, and a pipe would never reach its end.
std::string capture(const std::vector<std::string> &argv, const fs::path &out_file) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int st;
    waitpid(pid, &st, 0);
    return read_file(out_file);
}

// Polls cond every 20 ms until it holds or the time is up.
template <class F> bool poll_until(std::chrono::milliseconds limit, F cond) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (cond())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// Looks through PATH.
std::string tmux_session::tmux_path() {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        fs::path p = fs::path(d.empty() ? "." : d) / "tmux";
        if (access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return "";
}

// A detached server with a placeholder pane sized and stripped of its
// status line first; then the wrapper takes the pane over.
tmux_session::tmux_session(const std::vector<std::string> &argv, const fs::path &dir, int cols, int rows)
    : tmux_(tmux_path()), socket_((work_.path() / "sock").string()) {
    if (tmux_.empty())
        throw std::runtime_error("tmux not found on PATH (scripts/deps installs it)");
    work_.write("run.sh", wrapper(argv, dir));
    unsetenv("TMUX");
    tmux({"-f", "/dev/null", "new-session", "-d", "-s", "orv", "-x", std::to_string(cols), "-y",
          std::to_string(rows), "sleep 600", ";", "set", "-g", "status", "off", ";", "set", "-g",
          "remain-on-exit", "off"});
    tmux({"resize-window", "-t", "orv", "-x", std::to_string(cols), "-y", std::to_string(rows)});
    tmux({"respawn-pane", "-k", "-t", "orv", "sh " + sh_quote((work_.path() / "run.sh").string())});
}

tmux_session::~tmux_session() {
    try {
        tmux({"kill-server"});
    } catch (...) {
    }
}

// The program runs in dir under a shell that notes its pid; afterwards the
// terminal's settings are saved and the status is printed.
std::string tmux_session::wrapper(const std::vector<std::string> &argv, const fs::path &dir) const {
    std::string cmd;
    for (const auto &a : argv)
        cmd += " " + sh_quote(a);
    fs::path pid = work_.path() / "pid", stty = work_.path() / "stty";
    std::string s;
    s += "trap : INT\n"; // Ctrl-C is for the program; a trap is not inherited
    s += "cd " + sh_quote(dir.string()) + " || exit 1\n";
    s += "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + sh_quote(pid.string()) + cmd + "\n";
    s += "st=$?\n";
    s += "stty -a > " + sh_quote(stty.string()) + " 2>&1\n";
    s += "printf '[exit %d]' \"$st\"\n";
    s += "exec sleep 600\n";
    return s;
}

std::string tmux_session::tmux(const std::vector<std::string> &args) const {
    std::vector<std::string> argv = {tmux_, "-S", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return capture(argv, work_.path() / "tmux.out");
}

std::vector<std::string> tmux_session::screen() const {
    std::vector<std::string> lines;
    std::stringstream s(tmux({"capture-pane", "-p", "-t", "orv"}));
    std::string l;
    while (std::getline(s, l))
        lines.push_back(l);
    return lines;
}

std::vector<std::string> tmux_session::screen_escaped() const {
    std::vector<std::string> lines;
    std::stringstream s(tmux({"capture-pane", "-p", "-e", "-t", "orv"}));
    std::string l;
    while (std::getline(s, l))
        lines.push_back(l);
    return lines;
}

std::string tmux_session::screen_text() const {
    std::string s;
    for (const auto &l : screen())
        s += l + "\n";
    return s;
}

bool tmux_session::key(const std::string &name) {
    std::string before = screen_text();
    tmux({"send-keys", "-t", "orv", name});
    return poll_until(timeout, [&] { return screen_text() != before; });
}

bool tmux_session::key_colours(const std::string &name) {
    std::vector<std::string> before = screen_escaped();
    tmux({"send-keys", "-t", "orv", name});
    return poll_until(timeout, [&] { return screen_escaped() != before; });
}

void tmux_session::type(const std::string &text) const { tmux({"send-keys", "-t", "orv", "-l", text}); }

bool tmux_session::wait_for(const std::string &text) const {
    return poll_until(timeout, [&] { return screen_text().find(text) != std::string::npos; });
}

bool tmux_session::wait_without(const std::string &text) const {
    return poll_until(timeout, [&] { return screen_text().find(text) == std::string::npos; });
}

std::string tmux_session::last_output_line() const {
    const std::string bar = "\u2502";
    auto rows = screen();
    for (std::size_t r = std::min<std::size_t>(rows.size(), 21); r-- > 1;) {
        std::string line = rows[r];
        if (line.rfind(bar, 0) != 0 || line.size() < 2 * bar.size())
            continue;
        line = line.substr(bar.size(), line.size() - 2 * bar.size());
        std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            return line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    return "";
}

bool tmux_session::wait_for_output_line(const std::string &line, std::chrono::milliseconds limit) const {
    return poll_until(limit, [&] { return last_output_line() == line; });
}

void tmux_session::resize(int cols, int rows) const {
    tmux({"resize-window", "-t", "orv", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string tmux_session::display(const std::string &format) const {
    std::string s = tmux({"display-message", "-p", "-t", "orv", format});
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

int tmux_session::program_pid() const {
    int pid = 0;
    poll_until(timeout, [&] {
        std::ifstream in(work_.path() / "pid");
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

// The status printed by the wrapper, "[exit N]".
std::optional<int> tmux_session::wait_exit() const {
    std::optional<int> status;
    poll_until(timeout, [&] {
        std::string s = screen_text();
        size_t at = s.find("[exit ");
        size_t end = at == std::string::npos ? at : s.find(']', at);
        if (end == std::string::npos)
            return false;
        status = std::atoi(s.c_str() + at + 6);
        return true;
    });
    return status;
}

std::string tmux_session::stty_after() const { return read_file(work_.path() / "stty"); }

// Line editing, echo, signals, CR to NL and output processing all on.
bool tmux_session::cooked(const std::string &stty) {
    std::string padded = " ";
    for (char c : stty)
        padded += (c == ';' || c == '\n') ? ' ' : c;
    padded += " ";
    for (const char *flag : {"icanon", "echo", "isig", "icrnl", "opost", "iexten"})
        if (padded.find(std::string(" ") + flag + " ") == std::string::npos)
            return false;
    return true;
}

} // namespace testsupport
