// Synthesis per attempt: moldar over generated decompositions of 100 to
// 1,000,000 attempts (ONE_OF attributes of ten names, a constraint that
// rejects one name in ten) beside a plain C++ loop that enumerates the
// same combinations, checks the same constraint and writes the same
// design lines and listing lines.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "mld.h"
#include "mld_core.h"

namespace {

namespace fs = std::filesystem;

std::string decomposition(int attrs) {
    std::string d = "TITLE bench\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n";
    for (int a = 0; a < attrs; ++a) {
        d += " a" + std::to_string(a) + " ONE_OF ";
        for (int v = 0; v < 10; ++v)
            d += (v ? ", v" : "v") + std::to_string(v);
        d += "\n";
    }
    return d + "END_SYSTEM\nCONSTRAINTS\n top.a0 != v1\nEND\n";
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double run_moldar(int attrs) {
    {
        std::FILE *f = std::fopen("b.dec", "w");
        std::fputs(decomposition(attrs).c_str(), f);
        std::fclose(f);
    }
    std::FILE *quiet = std::fopen("/dev/null", "w");
    mld::io.out = quiet;
    char prog[] = "moldar", dec[] = "b.dec";
    char *argv[] = {prog, dec, nullptr};
    auto t = std::chrono::steady_clock::now();
    mld::mld_main(2, argv);
    double s = seconds_since(t);
    mld::io.out = stdout;
    std::fclose(quiet);
    return s;
}

// The same enumeration by hand: mixed radix, the constraint, the lines.
double run_plain(int attrs, long n) {
    auto t = std::chrono::steady_clock::now();
    std::FILE *listing = std::fopen("plain.dbg", "w");
    std::FILE *solution = std::fopen("plain.fil", "w");
    long attempt = 1, designs = 0;
    std::fprintf(listing, "\n\n solution attempt no: %ld\n-------------------------------\n", attempt);
    std::string lines;
    for (long i = 0; i < n; ++i) {
        lines.clear();
        long rest = i, radix = n / 10;
        bool rejected = false;
        for (int a = 0; a < attrs && !rejected; ++a, radix /= 10) {
            long digit = (rest / radix) % 10;
            lines += "top.a" + std::to_string(a) + "=v" + std::to_string(digit) + "\n";
            if (a == 0 && digit == 1) {
                std::fprintf(listing, "attribute top.a0 having value v1 violated an attribute constraint\n"
                                      "solution run aborted \n");
                rejected = true;
            }
        }
        if (!rejected) {
            std::fprintf(listing, "successfully completed \n");
            std::fprintf(solution, "\n\n\n\n\nSOLUTION NO: %ld\n----------------------\n%s", ++designs, lines.c_str());
        }
        std::fprintf(listing, "\n\n solution attempt no: %ld\n-------------------------------\n", ++attempt);
    }
    std::fclose(listing);
    std::fclose(solution);
    return seconds_since(t);
}

} // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("mld_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::printf("%10s %16s %16s %8s\n", "attempts", "moldar us/att", "plain us/att", "ratio");
    long n = 10;
    for (int attrs = 2; attrs <= 6; ++attrs) {
        n *= 10;
        double m = run_moldar(attrs);
        double p = run_plain(attrs, n);
        std::printf("%10ld %16.3f %16.3f %8.2f\n", n, m * 1e6 / static_cast<double>(n),
                    p * 1e6 / static_cast<double>(n), m / p);
        std::fflush(stdout);
    }
    fs::current_path(old);
    fs::remove_all(dir);
}
