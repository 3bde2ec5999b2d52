#include "bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

extern char **environ;

namespace bench {

usage run_usage(const std::filesystem::path &dir, std::vector<std::string> args, const std::string &in,
                const std::string &out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int ws = 0;
    struct rusage ru = {};
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0)
        wait4(pid, &ws, 0, &ru);
    else
        ws = 127 << 8;
    auto end = std::chrono::steady_clock::now();
    std::filesystem::current_path(old);
    posix_spawn_file_actions_destroy(&fa);
    usage u;
    u.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128;
    u.wall = std::chrono::duration<double>(end - start).count();
    auto secs = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    u.cpu = secs(ru.ru_utime) + secs(ru.ru_stime);
    u.max_rss_kb = ru.ru_maxrss;
    return u;
}

double run(const std::filesystem::path &dir, std::vector<std::string> args, const std::string &in,
           const std::string &out, int *status) {
    usage u = run_usage(dir, std::move(args), in, out);
    *status = u.status;
    return u.wall;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace bench
