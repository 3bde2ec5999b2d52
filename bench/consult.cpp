// Consultation benchmark: generates backward goal trees (each internal rule
// "IF a AND b THEN g" with a confidence, each leaf asked), compiles and links
// each, consults it with orvante -r headless on a key script that answers
// every question, and prints per size: rules, questions, median time, rules
// tried per second and the time per rule net of the fixed cost of one run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 5;

// A binary goal tree of `rules` internal rules: node i concludes B<i> from
// B<2i+1> and B<2i+2>; the nodes past the rules are the asked leaves.
std::string generate(int rules) {
    int nodes = 2 * rules + 1;
    std::string s = "TITLE TREE\nCONFIDENCE ON\nCHAINMODE BACKWARD\n";
    for (int i = 0; i < nodes; ++i)
        s += "BOOLEAN B" + std::to_string(i) + "\n";
    s += "GOAL B0\n";
    for (int i = 0; i < rules; ++i)
        s += "RULE R" + std::to_string(i) + " IF B" + std::to_string(2 * i + 1) + " AND B" +
             std::to_string(2 * i + 2) + " THEN B" + std::to_string(i) + " CF 95\n";
    for (int i = rules; i < nodes; ++i)
        s += "QUERY B" + std::to_string(i) + " \"Is B" + std::to_string(i) + " true?\"\n";
    return s + "END\n";
}

// Answers: each leaf true with confidence 100, then leaves the explanations.
std::string key_script(int rules) {
    std::string keys;
    for (int i = 0; i <= rules; ++i)
        keys += "t\n100\n";
    return keys + " 4";
}

// Builds the run file of a generated tree; false when it does not fit.
bool build(const fs::path &dir, int rules) {
    std::ofstream(dir / "tree.rl") << generate(rules);
    int status = 0;
    bench::run(dir, {VLX_PATH, "tree"}, "", "", &status);
    if (status != 0)
        return false;
    bench::run(dir, {VLXLINK_PATH, "tree"}, "", "", &status);
    return status == 0;
}

double consult(const fs::path &dir, int rules) {
    fs::path keys = dir / "keys";
    std::ofstream(keys) << key_script(rules);
    std::vector<double> t;
    for (int i = 0; i < RUNS; ++i) {
        int status = 0;
        t.push_back(bench::run(dir, {ORVANTE_PATH, "-r"}, keys.string(), "", &status));
        if (status != 1) {
            std::fprintf(stderr, "orvante ended with status %d on %d rules\n", status, rules);
            std::exit(1);
        }
    }
    return bench::median(t);
}

} // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("orvbench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    if (!build(dir, 1)) {
        std::fprintf(stderr, "could not build the one-rule tree\n");
        return 1;
    }
    double fixed = consult(dir, 1);
    std::printf("fixed cost of one consultation (1 rule): %.2f ms\n\n", fixed * 1e3);
    std::printf("%6s %9s %11s %14s %14s\n", "rules", "questions", "median ms", "rules/s",
                "net us/rule");
    for (int rules : {100, 200, 400, 800, 1200, 1600, 2000}) {
        if (!build(dir, rules))
            break;
        double t = consult(dir, rules);
        std::printf("%6d %9d %11.2f %14.0f %14.2f\n", rules, rules + 1, t * 1e3, rules / t,
                    (t - fixed) / rules * 1e6);
    }
    fs::remove_all(dir);
    return 0;
}
