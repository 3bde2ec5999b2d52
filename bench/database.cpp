// Database benchmark: for 1,000 to 32,000 tuples of (INTEGER, DOUBLE,
// STRING 12), times inserting them into a relation and retrieving every
// tuple that satisfies a condition (the INTEGER equal to 42 and the DOUBLE
// above a bound), and prints the time per tuple of each beside a plain scan
// of the same tuples held in a vector, with the ratio. Both stay flat in the
// number of tuples: insertion finds the lowest free slot in the marks held
// in memory, and a retrieval visits each slot once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db_cond.h"
#include "db_relation.h"
#include "db_tuple.h"
#include "tempdir.h"

using namespace orv;

namespace {

using bench::median;

constexpr int RUNS = 5;

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct row {
    std::int16_t count;
    double weight;
    char label[13];
};

row make_row(int i) {
    row r{};
    r.count = static_cast<std::int16_t>(i % 100);
    r.weight = (i * 7919) % 1000 / 10.0;
    std::snprintf(r.label, sizeof r.label, "item%d", i);
    return r;
}

struct times {
    double insert = 0, retrieve = 0, vector_scan = 0;
    int found = 0, vector_found = 0;
};

times run_once(int n) {
    times t;
    std::vector<row> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = make_row(i);
    const char types[] = {'n', 'q', 12};
    relation_type *rel = db_create_rel("bench", 3, types, 2);

    auto start = std::chrono::steady_clock::now();
    std::vector<VALUE> v(3);
    for (row &r : rows) {
        v[0].Int = r.count;
        v[1].Double = r.weight;
        v[2].Char = r.label;
        db_insert_tuple(rel, v.data());
    }
    t.insert = seconds_since(start);

    std::int16_t wanted = 42;
    double bound = 50.0;
    CONDITION *k = db_and(cond(0, DB_EQUAL, DB_INTEGER, &wanted), cond(1, DB_MORE, DB_DOUBLE, &bound));
    char label[13];
    v[2].Char = label;
    start = std::chrono::steady_clock::now();
    for (int s = db_retrieve_tuple(rel, k, v.data(), -1); s != -1; s = db_retrieve_tuple(rel, k, v.data(), s))
        ++t.found;
    t.retrieve = seconds_since(start);
    db_free_cond(k);

    start = std::chrono::steady_clock::now();
    std::vector<row> matches;
    for (const row &r : rows)
        if (r.count == wanted && r.weight > bound)
            matches.push_back(r);
    t.vector_scan = seconds_since(start);
    t.vector_found = static_cast<int>(matches.size());
    db_state.reset();
    return t;
}

} // namespace

int main() {
    std::printf("%8s %14s %16s %16s %10s %8s\n", "tuples", "insert us/t", "retrieve us/t", "vector us/t",
                "ratio", "found");
    for (int n = 1000; n <= 32000; n *= 2) {
        std::vector<double> ins, ret, vec;
        int found = 0, vfound = 0;
        for (int r = 0; r < RUNS; ++r) {
            times t = run_once(n);
            ins.push_back(t.insert / n * 1e6);
            ret.push_back(t.retrieve / n * 1e6);
            vec.push_back(t.vector_scan / n * 1e6);
            found = t.found;
            vfound = t.vector_found;
        }
        double rm = median(ret), vm = median(vec);
        std::printf("%8d %14.3f %16.4f %16.5f %10.0f %8d%s\n", n, median(ins), rm, vm, vm > 0 ? rm / vm : 0.0,
                    found, found == vfound ? "" : "  (the vector scan found a different number)");
    }
    pc::temp_folder_remove();
    return 0;
}
