// The private folder of temporary files and its removal on the ways out.
#include "tempdir.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace pc {

namespace {

constexpr int removal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// The folder and the files made in it; the signal handler only reads
// them. The folder path is empty while no folder exists.
struct temp_state {
    std::string folder;
    std::vector<std::string> files;
};

temp_state &state() {
    static temp_state s;
    return s;
}

struct sigaction old_actions[std::size(removal_signals)];
bool handlers_installed = false;
// Set while the lists are being changed; the handler then skips the files.
volatile sig_atomic_t changing = 0;

// Async-signal-safe: unlink and rmdir only.
void remove_now() {
    temp_state &s = state();
    if (s.folder.empty())
        return;
    if (!changing)
        for (const std::string &f : s.files)
            unlink(f.c_str());
    rmdir(s.folder.c_str());
}

extern "C" void temp_fatal_signal(int sig) {
    remove_now();
    for (std::size_t i = 0; i < std::size(removal_signals); ++i) {
        if (removal_signals[i] != sig)
            continue;
        sigaction(sig, &old_actions[i], nullptr);
    }
    raise(sig);
}

void remove_at_exit() { temp_folder_remove(); }

// Registers the removal at exit and on the fatal signals, once.
void install_removal() {
    if (handlers_installed)
        return;
    handlers_installed = true;
    std::atexit(remove_at_exit);
    for (std::size_t i = 0; i < std::size(removal_signals); ++i) {
        struct sigaction sa {};
        sa.sa_handler = temp_fatal_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(removal_signals[i], &sa, &old_actions[i]);
    }
}

// Makes the private folder when there is none; false when it cannot.
bool ensure_folder() {
    temp_state &s = state();
    if (!s.folder.empty())
        return true;
    const char *base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/orvante.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) // mode 0700
        return false;
    install_removal();
    changing = 1;
    s.folder = buf.data();
    changing = 0;
    return true;
}

} // namespace

std::string temp_file_create() {
    if (!ensure_folder())
        return "";
    temp_state &s = state();
    std::string pattern = s.folder + "/rel.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data()); // O_EXCL, mode 0600
    if (fd < 0)
        return "";
    close(fd);
    changing = 1;
    s.files.emplace_back(buf.data());
    changing = 0;
    return s.files.back();
}

void temp_file_remove(const std::string &path) {
    temp_state &s = state();
    auto it = std::find(s.files.begin(), s.files.end(), path);
    if (it == s.files.end())
        return;
    unlink(path.c_str());
    changing = 1;
    s.files.erase(it);
    changing = 0;
}

std::string temp_folder_path() { return state().folder; }

void temp_folder_remove() {
    temp_state &s = state();
    if (s.folder.empty())
        return;
    for (const std::string &f : s.files)
        unlink(f.c_str());
    rmdir(s.folder.c_str());
    changing = 1;
    s.files.clear();
    s.folder.clear();
    changing = 0;
}

} // namespace pc
