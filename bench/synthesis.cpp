// Synthesis against the machine: moldar as a whole process over generated
// decompositions of 10^2 to 10^7 combinations, beside a plain C++ loop that
// visits the same combinations in moldar's order and writes the same
// "solution.fil", and beside Gecode (fzn-gecode -a) on the same problem
// written as a MiniZinc model, when minizinc is installed. Every side's
// designs are checked against moldar's. Every side's runs start without
// the files their last run wrote, as a first run in a folder does.
//
// The workload: N ONE_OF attributes a0..aN-1 of ten names v0..v9 each, at
// most three per system, the systems s0, s1, ... nested by SUBSYSTEM; the
// last attribute may not be v6 to v9, and one meta constraint: when the last
// attribute is v5 the first must be v0. About half of the combinations are
// designs, and one combination in eleven ends at the meta constraint.
//
// Usage: synthesis [--max-exp E] [--gecode-max-exp G] [--moldar PATH]
//                  [--cpu C] [--runs R]
// (internally also: synthesis --plain N and --plain-each N, the plain loop as
// its own process).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int PER_SYSTEM = 3;

int system_of_attr(int a) { return a / PER_SYSTEM; }

std::string decomposition(int n) {
    int systems = (n + PER_SYSTEM - 1) / PER_SYSTEM;
    std::string d = "TITLE bench\nSYSTEM ";
    for (int s = 0; s < systems; ++s)
        d.append(s ? ", s" : "s").append(std::to_string(s));
    d += "\nDECOMPOSITION\n";
    for (int s = 0; s < systems; ++s) {
        d += "SYSTEM s" + std::to_string(s) + "\n";
        for (int a = s * PER_SYSTEM; a < std::min(n, (s + 1) * PER_SYSTEM); ++a) {
            d += "  a" + std::to_string(a) + " ONE_OF ";
            for (int v = 0; v < 10; ++v)
                d.append(v ? ", v" : "v").append(std::to_string(v));
            d += "\n";
        }
        if (s + 1 < systems)
            d += "  sub SUBSYSTEM s" + std::to_string(s + 1) + "\n";
        d += "END_SYSTEM\n";
    }
    std::string last = std::string("s").append(std::to_string(system_of_attr(n - 1))).append(".a").append(std::to_string(n - 1));
    d += "CONSTRAINTS\n";
    for (int v = 6; v < 10; ++v)
        d += "  " + last + " != v" + std::to_string(v) + "\n";
    d += "  IF (" + last + " == v5) THEN s0.a0 == v0\nEND\n";
    return d;
}

std::string minizinc_model(int n) {
    std::string m;
    for (int a = 0; a < n; ++a)
        m.append("var 0..9: a").append(std::to_string(a)).append(";\n");
    std::string last = std::string("a").append(std::to_string(n - 1));
    m.append("constraint ").append(last).append(" < 6;\n");
    m.append("constraint ").append(last).append(" == 5 -> a0 == 0;\n");
    m += "solve satisfy;\n";
    return m;
}

// ---- the plain loop

// Every combination in moldar's order (a0 the most significant digit), the
// same checks, and the same "solution.fil" bytes. With `each`, every design
// goes to the file as soon as it is found, one write(2) apiece, as moldar
// keeps them; otherwise through one 64 KB buffer.
int plain_loop(int n, bool each) {
    std::FILE *out = std::fopen("solution.fil", "w");
    if (out == nullptr)
        return 1;
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::string design;
    // The design's lines, with the position of each attribute's digit.
    std::string lines;
    std::vector<std::size_t> digit_at(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a) {
        lines.append("s").append(std::to_string(system_of_attr(a))).append(".a").append(std::to_string(a)).append("=v");
        digit_at[static_cast<std::size_t>(a)] = lines.size();
        lines += "0\n";
    }
    std::vector<int> d(static_cast<std::size_t>(n), 0);
    long designs = 0;
    char header[64];
    for (;;) {
        int last = d[static_cast<std::size_t>(n - 1)];
        if (last < 6 && (last != 5 || d[0] == 0)) {
            for (int a = 0; a < n; ++a)
                lines[digit_at[static_cast<std::size_t>(a)]] = static_cast<char>('0' + d[static_cast<std::size_t>(a)]);
            int h = std::snprintf(header, sizeof header, "\n\n\n\n\nSOLUTION NO: %ld\n----------------------\n",
                                  ++designs);
            if (each) {
                design.assign(header, static_cast<std::size_t>(h)).append(lines);
                if (::write(fileno(out), design.data(), design.size()) != static_cast<ssize_t>(design.size()))
                    return 1;
            } else {
                std::fwrite(header, 1, static_cast<std::size_t>(h), out);
                std::fwrite(lines.data(), 1, lines.size(), out);
            }
        }
        int a = n - 1;
        while (a >= 0 && ++d[static_cast<std::size_t>(a)] == 10)
            d[static_cast<std::size_t>(a--)] = 0;
        if (a < 0)
            break;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// ---- the designs of each side, read as streams so that the benchmark's
// own memory stays small (a child's peak memory includes what its parent
// held when it was started)

bool files_equal(const fs::path &a, const fs::path &b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y)
        return false;
    static char bx[1 << 16], by[1 << 16];
    for (;;) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<std::size_t>(x.gcount())) != 0)
            return false;
        if (x.gcount() == 0)
            return true;
    }
}

// A set of designs by their count and a sum of their hashes, so that two
// sides compare whatever order they print them in.
struct digest {
    std::size_t count = 0;
    std::uint64_t sum = 0;
    void add(const std::string &design) {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : design)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        ++count;
        sum += h * 0x9e3779b97f4a7c15ull + (h >> 29);
    }
    bool operator==(const digest &o) const { return count == o.count && sum == o.sum; }
};

// The designs of a "solution.fil": the digit of each "=v" line.
digest solution_designs(const fs::path &p, int n) {
    digest d;
    std::ifstream in(p);
    std::string line, cur;
    while (std::getline(in, line)) {
        std::size_t eq = line.find("=v");
        if (eq == std::string::npos || eq + 2 >= line.size())
            continue;
        cur += line[eq + 2];
        if (static_cast<int>(cur.size()) == n) {
            d.add(cur);
            cur.clear();
        }
    }
    return d;
}

// The solutions Gecode printed ("aK = D;" lines, "----------" after each).
digest gecode_designs(const fs::path &p, int n) {
    digest d;
    std::string cur(static_cast<std::size_t>(n), '?');
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("----------", 0) == 0) {
            d.add(cur);
            cur.assign(static_cast<std::size_t>(n), '?');
            continue;
        }
        int a = -1, v = -1;
        if (std::sscanf(line.c_str(), "a%d = %d;", &a, &v) == 2 && a >= 0 && a < n && v >= 0 && v <= 9)
            cur[static_cast<std::size_t>(a)] = static_cast<char>('0' + v);
    }
    return d;
}

// ---- running and reporting

struct options {
    int max_exp = 7;
    int gecode_max_exp = 6;
    int runs = 0; // 0: by size
    int cpu = -1; // -1: the last CPU this process may use
    std::string moldar = MOLDAR_PATH;
};

int default_cpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &set))
            return c;
    return 0;
}

struct measured {
    double wall = 0, cpu = 0; // medians
    long rss_kb = 0;          // the largest
    bool ok = true;
};

// Each run starts as a first run in its folder: the files the last run
// wrote are removed before the clock starts. On ext4, freeing the last
// run's files (170 MB at 10^6 combinations) makes the next run wait.
void remove_outputs(const fs::path &dir) {
    for (const auto &e : fs::directory_iterator(dir)) {
        const fs::path x = e.path().extension();
        if (e.is_regular_file() && x != ".dec" && x != ".mzn" && x != ".fzn")
            fs::remove(e.path());
    }
}

measured measure(const fs::path &dir, const std::vector<std::string> &args, const std::string &out, int runs,
                 int cpu) {
    std::vector<std::string> pinned = {"/usr/bin/taskset", "-c", std::to_string(cpu)};
    if (!fs::exists(pinned[0]))
        pinned.clear();
    pinned.insert(pinned.end(), args.begin(), args.end());
    std::vector<double> walls, cpus;
    measured m;
    for (int r = 0; r < runs; ++r) {
        remove_outputs(dir);
        bench::usage u = bench::run_usage(dir, pinned, "", out);
        walls.push_back(u.wall);
        cpus.push_back(u.cpu);
        m.rss_kb = std::max(m.rss_kb, u.max_rss_kb);
        // moldar ends a synthesis with 0; a failure to run is 127 or 128.
        if (u.status != 0)
            m.ok = false;
    }
    m.wall = bench::median(walls);
    m.cpu = bench::median(cpus);
    return m;
}

void write_file(const fs::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::string self_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("synthesis") : p.string();
}

int runs_for(int exp, const options &o) {
    if (o.runs > 0)
        return o.runs;
    return exp <= 4 ? 7 : exp == 5 ? 5 : exp == 6 ? 3 : 1;
}

std::string ms_text(double s) {
    char b[32];
    if (s < 1)
        std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%.2f s", s);
    return b;
}

std::string ratio_text(double r) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", r);
    return b;
}

std::string us_text(double us) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3fus", us);
    return b;
}

int bench_all(const options &o) {
    bool have_gecode = fs::exists("/usr/bin/minizinc") && fs::exists("/usr/bin/fzn-gecode");
    if (!have_gecode)
        std::printf("minizinc or fzn-gecode not installed: the Gecode column is skipped\n");
    fs::path dir = fs::current_path() / ("bench_synthesis." + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path plain_dir = dir / "plain", gecode_dir = dir / "gecode";
    fs::create_directories(plain_dir);
    fs::create_directories(gecode_dir);
    std::printf("moldar: %s; folder %s; pinned to CPU %d; medians\n", o.moldar.c_str(), dir.c_str(), o.cpu);
    std::printf("%9s %4s %10s %10s %10s %10s %9s %9s %9s %8s %8s %6s %8s %8s %s\n", "combin.", "runs", "moldar",
                "plain", "plain/each", "gecode", "mold/att", "net/att", "plain/att", "mold/pl", "mold/pe", "gec/mo",
                "CPU use", "peak KB", "designs");
    int failures = 0;
    long combinations = 1;
    double smallest = 0; // moldar's time on the smallest workload, its fixed cost
    long smallest_combinations = 0;
    for (int exp = 1; exp <= o.max_exp; ++exp) {
        combinations *= 10;
        if (exp < 2)
            continue;
        int runs = runs_for(exp, o);
        write_file(dir / "b.dec", decomposition(exp));
        measured m = measure(dir, {o.moldar, "b.dec"}, "", runs, o.cpu);
        measured pe = measure(plain_dir, {self_path(), "--plain-each", std::to_string(exp)}, "", runs, o.cpu);
        std::string check = files_equal(dir / "solution.fil", plain_dir / "solution.fil") ? "same" : "DIFFER(plain)";
        measured p = measure(plain_dir, {self_path(), "--plain", std::to_string(exp)}, "", runs, o.cpu);
        digest ours = solution_designs(dir / "solution.fil", exp);
        if (!files_equal(dir / "solution.fil", plain_dir / "solution.fil"))
            check = "DIFFER(plain)";
        measured g;
        bool gecode = have_gecode && exp <= o.gecode_max_exp;
        if (gecode) {
            write_file(gecode_dir / "b.mzn", minizinc_model(exp));
            int st = 0;
            bench::run(gecode_dir, {"/usr/bin/minizinc", "-c", "--solver", "gecode", "b.mzn", "--fzn", "b.fzn", "-O-"},
                       "", "", &st);
            g = measure(gecode_dir, {"/usr/bin/fzn-gecode", "-a", "b.fzn"}, (gecode_dir / "out.txt").string(), runs,
                        o.cpu);
            if (!(gecode_designs(gecode_dir / "out.txt", exp) == ours))
                check += " DIFFER(gecode)";
        }
        std::size_t designs = ours.count;
        if (!m.ok || !p.ok || !pe.ok || check != "same")
            ++failures;
        double per = static_cast<double>(combinations);
        if (smallest_combinations == 0) {
            smallest = m.wall;
            smallest_combinations = combinations;
        }
        std::string net = combinations == smallest_combinations
                              ? std::string("-")
                              : us_text((m.wall - smallest) * 1e6 / static_cast<double>(combinations - smallest_combinations));
        std::printf("%9ld %4d %10s %10s %10s %10s %7.3fus %9s %7.3fus %8.1f %8.1f %6s %8.2f %8ld %zu %s%s\n",
                    combinations, runs, ms_text(m.wall).c_str(), ms_text(p.wall).c_str(), ms_text(pe.wall).c_str(),
                    gecode ? ms_text(g.wall).c_str() : "-", m.wall * 1e6 / per, net.c_str(), p.wall * 1e6 / per,
                    m.wall / p.wall,
                    m.wall / pe.wall,
                    gecode ? ratio_text(g.wall / m.wall).c_str() : "-", m.cpu / m.wall, m.rss_kb,
                    designs, check.c_str(), m.ok ? "" : " (moldar failed)");
        std::fflush(stdout);
    }
    std::printf("plain: the loop writing solution.fil through one buffer; plain/each: the same loop writing each "
                "design with a write of its own as soon as it is found\n");
    std::printf("mold/pl, mold/pe: moldar's time over those loops'; gec/mo: Gecode's over moldar's; CPU use: "
                "moldar's CPU time over its wall time\n");
    std::printf("net/att: moldar's time per attempt net of its fixed cost (its time on the smallest workload)\n");
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has = i + 1 < argc;
        if (a == "--plain" && has)
            return plain_loop(std::atoi(argv[i + 1]), false);
        if (a == "--plain-each" && has)
            return plain_loop(std::atoi(argv[i + 1]), true);
        if (a == "--max-exp" && has)
            o.max_exp = std::atoi(argv[++i]);
        else if (a == "--gecode-max-exp" && has)
            o.gecode_max_exp = std::atoi(argv[++i]);
        else if (a == "--moldar" && has)
            o.moldar = argv[++i];
        else if (a == "--cpu" && has)
            o.cpu = std::atoi(argv[++i]);
        else if (a == "--runs" && has)
            o.runs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: synthesis [--max-exp E] [--gecode-max-exp G] [--moldar PATH] [--cpu C] "
                                 "[--runs R]\n");
            return 2;
        }
    }
    if (o.max_exp > 8)
        o.max_exp = 8;
    if (o.cpu < 0)
        o.cpu = default_cpu();
    if (!fs::path(o.moldar).is_absolute())
        o.moldar = fs::absolute(o.moldar).string();
    return bench_all(o);
}
