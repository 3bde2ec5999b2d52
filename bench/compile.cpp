// Compile benchmark: generates rule bases of 100 to 20,000 rules, compiles each
// several times with vlx, and prints source size, rules, median time, bytes per
// second and time per rule. The time per rule is also given net of the fixed
// cost of one run (a one-rule base), which is what must stay flat. From about
// 1,000 rules on, the string table or the code passes 64 KB: vlx still compiles
// such a base, but it is more than one run file holds (the linker refuses it),
// and its row is marked so.
// A second series declares 4,000 to 32,000 variables with a handful of rules
// and prints the time per declaration, net of the same fixed cost.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 11;

// A rule base of `rules` rules over a pool of variables, each rule with two
// antecedents, an ELSE part and a confidence.
std::string generate(int rules) {
    int vars = std::max(4, rules / 4);
    std::string s = "TITLE BENCHMARK DISPLAY \"generated rule base\"\nCONFIDENCE ON\n";
    for (int v = 0; v < vars; ++v)
        s += "DOUBLE X" + std::to_string(v) + "\nBOOLEAN B" + std::to_string(v) + "\n";
    s += "GOAL B0\n";
    for (int r = 0; r < rules; ++r) {
        std::string a = std::to_string(r % vars), b = std::to_string((r * 7 + 3) % vars);
        s += "RULE R" + std::to_string(r) + "\nIF X" + a + " > " + std::to_string(r % 100) +
             " AND B" + b + "\nTHEN X" + b + " = X" + a + " * 1.5 + 2 CF 90\nELSE NOT B" + a +
             "\n";
    }
    for (int v = 0; v < vars; ++v)
        s += "QUERY X" + std::to_string(v) + " \"Value of X" + std::to_string(v) + "?\"\n";
    return s + "END\n";
}

// The name of variable `i`: a lower-case letter or "_", then letters, digits
// and "_&." in turn, so that no name is a keyword and the names are as short
// as they can be (27 of one character, 1,755 of two, then three and four).
std::string short_name(int i) {
    static const std::string first = "abcdefghijklmnopqrstuvwxyz_";
    static const std::string rest =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_&.";
    int count = static_cast<int>(first.size());
    std::string name;
    int tail = 0;
    while (i >= count) {
        i -= count;
        count *= static_cast<int>(rest.size());
        ++tail;
    }
    for (int k = 0; k < tail; ++k) {
        name.insert(name.begin(), rest[static_cast<std::size_t>(i) % rest.size()]);
        i /= static_cast<int>(rest.size());
    }
    return first[static_cast<std::size_t>(i)] + name;
}

// A rule base of `decls` variable declarations, one per line, of the five
// types in turn (every eighth GLOBAL), and ten rules over the first of them.
std::string generate_declarations(int decls) {
    static const char *const TYPES[] = {"BOOLEAN", "INTEGER", "DOUBLE", "STRING", "GROUP"};
    std::string s = "TITLE DECLARATIONS\n";
    for (int v = 0; v < decls; ++v)
        s += std::string(v % 8 == 7 ? "GLOBAL " : "") + TYPES[v % 5] + " " + short_name(v) + "\n";
    s += "GOAL " + short_name(0) + "\n";
    for (int r = 0; r < 10; ++r)
        s += "RULE R" + std::to_string(r) + "\nIF " + short_name(5 * r) + "\nTHEN " +
             short_name(5 * r + 10) + " CF 80\n";
    return s + "END\n";
}

// The wall time of a run and the processor time (user and system) vlx used,
// in seconds; the second is less disturbed by a busy machine.
struct timing {
    double wall = 0.0;
    double cpu = 0.0;
};

// Runs vlx on `base` in `dir` and returns its times.
timing time_run(const fs::path &dir, const std::string &base) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string vlx = VLX_PATH;
    char *argv[] = {vlx.data(), const_cast<char *>(base.c_str()), nullptr};
    fs::path old = fs::current_path();
    fs::current_path(dir);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    struct rusage usage = {};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0)
        wait4(pid, &status, 0, &usage);
    auto end = std::chrono::steady_clock::now();
    fs::current_path(old);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vlx failed on %s\n", base.c_str());
        std::exit(1);
    }
    auto seconds = [](const timeval &tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The median wall time and the median processor time of RUNS runs.
timing median_time(const fs::path &dir, const std::string &base) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < RUNS; ++i) {
        timing t = time_run(dir, base);
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Code size and string table size from the compiled rule base's header.
std::pair<long, long> sizes_of(const fs::path &rbs) {
    std::ifstream in(rbs, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char *>(h), 24);
    auto field = [&](int i) {
        return static_cast<long>(h[i] | (h[i + 1] << 8) | (h[i + 2] << 16) | (h[i + 3] << 24));
    };
    return {field(4), field(20)};
}

} // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("vlxbench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "one.rl") << generate(1);
    timing fixed = median_time(dir, "one");
    std::printf("fixed cost of one run (1 rule): %.2f ms (processor %.2f ms)\n\n", fixed.wall * 1e3,
                fixed.cpu * 1e3);
    std::printf("%8s %6s %9s %9s %10s %12s %8s %12s %8s %12s\n", "source", "rules", "strings", "code",
                "median ms", "bytes/s", "us/rule", "net us/rule", "cpu ms", "net cpu us/r");
    for (int rules : {100, 200, 400, 800, 1000, 2000, 5000, 10000, 20000}) {
        std::string base = "r" + std::to_string(rules);
        std::string src = generate(rules);
        std::ofstream(dir / (base + ".rl")) << src;
        timing t = median_time(dir, base);
        auto [strings, code] = sizes_of(dir / (base + ".rbs"));
        std::printf("%8zu %6d %9ld %9ld %10.2f %12.0f %8.2f %12.2f %8.2f %12.2f%s\n", src.size(), rules,
                    strings, code, t.wall * 1e3, static_cast<double>(src.size()) / t.wall,
                    t.wall / rules * 1e6, (t.wall - fixed.wall) / rules * 1e6, t.cpu * 1e3,
                    (t.cpu - fixed.cpu) / rules * 1e6,
                    strings >= 65536 || code >= 65536 ? "  (over 64 KB)" : "");
    }
    std::printf("\n%8s %8s %9s %12s %14s\n", "source", "decls", "strings", "median ms",
                "net us/decl");
    for (int decls : {4000, 8000, 16000, 32000}) {
        std::string base = "d" + std::to_string(decls);
        std::string src = generate_declarations(decls);
        std::ofstream(dir / (base + ".rl")) << src;
        timing t = median_time(dir, base);
        long strings = sizes_of(dir / (base + ".rbs")).first;
        std::printf("%8zu %8d %9ld %12.2f %14.3f%s\n", src.size(), decls, strings, t.wall * 1e3,
                    (t.wall - fixed.wall) / decls * 1e6, strings >= 65536 ? "  (string table over 64 KB)" : "");
    }
    fs::remove_all(dir);
    return 0;
}
