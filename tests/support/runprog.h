// Test helpers: scratch folders and running a real program in one.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed afterwards.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    void write(const std::string &name, const std::string &content) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;
    // Names of the entries in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path path_;
};

// Makes `dir` the current folder for the lifetime of the object.
class cwd_guard {
public:
    explicit cwd_guard(const std::filesystem::path &dir);
    ~cwd_guard();
    cwd_guard(const cwd_guard &) = delete;
    cwd_guard &operator=(const cwd_guard &) = delete;

private:
    std::filesystem::path old_;
};

struct run_result {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs argv[0] with its arguments in `dir`, feeding `input` on standard input.
run_result run_program(const std::vector<std::string> &argv, const std::filesystem::path &dir,
                       const std::string &input = "");

std::string read_file(const std::filesystem::path &p);

// The screens of a headless run (or of a golden file) by their header line
// ("=== key N ===", "=== end ==="), each the text up to the next header.
std::map<std::string, std::string> screens_by_header(const std::string &text);

// Bytes as lines of 16 two-digit hex values, the form of the golden binary files.
std::string hex_dump(const std::string &data);

} // namespace testsupport
