// What the benchmarks share: running a program as a whole process and
// timing it, and the median of a series of times.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Runs args[0] with its arguments in `dir`, standard input from `in` (or
// /dev/null), standard output to `out` (or /dev/null; a file is truncated),
// standard error to /dev/null. Returns the wall time in seconds; `status`
// gets the exit status, 127 when the program could not start, 128 when a
// signal ended it.
double run(const std::filesystem::path &dir, std::vector<std::string> args, const std::string &in,
           const std::string &out, int *status);

// A whole process's wall time, the CPU time it used (user and system) and
// its peak resident memory.
struct usage {
    double wall = 0, cpu = 0;
    long max_rss_kb = 0;
    int status = 0;
};

// As run, with the child's resource usage.
usage run_usage(const std::filesystem::path &dir, std::vector<std::string> args, const std::string &in,
                const std::string &out);

// The median of v (the mean of the middle two for an even count).
double median(std::vector<double> v);

} // namespace bench
