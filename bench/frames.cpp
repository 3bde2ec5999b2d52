// Frame system benchmark: for 100 to 100,000 frames, each with an Integer, a
// Double and a String attribute holding one value, times creating them,
// looking every value up (in a shuffled order), saving the frame base to its
// RFMS file and loading it back, and prints the median time per frame of
// each step. Every step stays flat in the number of frames: frames are found
// by name through the index beside the list.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fms.h"
#include "fms_state.h"

using namespace orv;
namespace fs = std::filesystem;

namespace {

using bench::median;

constexpr int RUNS = 5;

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct step_times {
    double create = 0, lookup = 0, save = 0, load = 0;
};

step_times run_once(int frames, const std::string &base) {
    step_times t;
    fms_start(fms_policy::orvante);
    fms_create_framebase(base);
    fms_select_framebase(base);
    std::vector<std::string> names(frames);
    for (int i = 0; i < frames; ++i)
        names[i] = "frame" + std::to_string(i);

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        const std::string &n = names[i];
        fms_create_frame(n);
        fms_add_attr(n, "count", 0);
        fms_insert_val(n, "count", fms_int_value(static_cast<std::int16_t>(i)), 1);
        fms_add_attr(n, "height", 2);
        fms_insert_val(n, "height", fms_double_value(i * 0.5), 1);
        fms_add_attr(n, "label", 3);
        fms_insert_val(n, "label", fms_string_value("wall" + std::to_string(i)), 1);
    }
    t.create = seconds_since(start);

    std::vector<int> order(frames);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    long sum = 0;
    fms_value_buffer v;
    start = std::chrono::steady_clock::now();
    for (int i : order) {
        sum += fms_get_val(names[i], "count", 1, v);
        sum += fms_get_val(names[i], "height", 1, v);
        sum += fms_get_val(names[i], "label", 1, v);
    }
    t.lookup = seconds_since(start);
    if (sum != 5L * frames)
        std::fprintf(stderr, "lookup found %ld, not %ld\n", sum, 5L * frames);

    start = std::chrono::steady_clock::now();
    if (fms_save_fr_base(base) != 1)
        std::fprintf(stderr, "save failed\n");
    t.save = seconds_since(start);

    start = std::chrono::steady_clock::now();
    if (fms_load_fr_base(base) != 1)
        std::fprintf(stderr, "load failed\n");
    t.load = seconds_since(start);
    fms_select_framebase(base);
    if (fms_state.working.size() != static_cast<std::size_t>(frames))
        std::fprintf(stderr, "loaded %zu frames, not %d\n", fms_state.working.size(), frames);
    return t;
}

} // namespace

int main() {
    char dir_template[] = "/tmp/orvframesXXXXXX";
    if (!mkdtemp(dir_template)) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path dir = dir_template;
    std::string base = (dir / "bench.fbs").string();
    std::printf("%8s %14s %14s %14s %14s %12s\n", "frames", "create us/fr", "lookup us/fr", "save us/fr",
                "load us/fr", "file bytes");
    for (int frames : {100, 1000, 10000, 100000}) {
        std::vector<double> c, l, s, d;
        for (int r = 0; r < RUNS; ++r) {
            step_times t = run_once(frames, base);
            c.push_back(t.create);
            l.push_back(t.lookup);
            s.push_back(t.save);
            d.push_back(t.load);
        }
        double per = 1e6 / frames;
        std::printf("%8d %14.3f %14.3f %14.3f %14.3f %12ju\n", frames, median(c) * per, median(l) * per,
                    median(s) * per, median(d) * per, static_cast<std::uintmax_t>(fs::file_size(base)));
    }
    fms_start(fms_policy::orvante);
    fs::remove_all(dir);
    return 0;
}
