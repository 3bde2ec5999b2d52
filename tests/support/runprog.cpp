// Test helpers (see runprog.h).
#include "runprog.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

scratch_dir::scratch_dir() {
    std::string tmpl = (fs::temp_directory_path() / "orvtest-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void scratch_dir::write(const std::string &name, const std::string &content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
}

std::string scratch_dir::read(const std::string &name) const { return read_file(path_ / name); }

bool scratch_dir::exists(const std::string &name) const { return fs::exists(path_ / name); }

std::vector<std::string> scratch_dir::files() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

cwd_guard::cwd_guard(const fs::path &dir) : old_(fs::current_path()) { fs::current_path(dir); }

cwd_guard::~cwd_guard() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

std::string read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string hex_dump(const std::string &data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        auto c = static_cast<unsigned char>(data[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
        out += (i % 16 == 15 || i + 1 == data.size()) ? '\n' : ' ';
    }
    return out;
}

run_result run_program(const std::vector<std::string> &argv, const fs::path &dir,
                       const std::string &input) {
    // Standard streams go through files outside `dir`, so the folder holds only
    // what the program itself wrote.
    scratch_dir io;
    io.write("stdin", input);
    fs::path in = io.path() / "stdin", out = io.path() / "stdout", err = io.path() / "stderr";
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY);
        int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fi < 0 || fo < 0 || fe < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run_result r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

std::map<std::string, std::string> screens_by_header(const std::string &text) {
    std::map<std::string, std::string> by_header;
    std::size_t at = text.find("=== ");
    while (at != std::string::npos) {
        std::size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            break;
        std::size_t next = text.find("\n=== ", eol);
        std::size_t end = next == std::string::npos ? text.size() : next + 1;
        by_header[text.substr(at, eol - at)] = text.substr(eol + 1, end - eol - 1);
        at = next == std::string::npos ? next : next + 1;
    }
    return by_header;
}

} // namespace testsupport
