// The private folder of temporary files and its removal on the ways out.
#include "tempdir.h"

#include "platform_state.h"
#include "signals.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pc {

namespace {

temp_state &state() { return platform().temp; }

// Changes the folder or the list of files with the fatal signals held
// back meanwhile, so their clean-up never reads a list half changed.
template <class Change> void change_lists(Change change) {
    fatal_signals_held held;
    change(state());
}

// Async-signal-safe: unlink and rmdir only.
void remove_now() {
    const temp_state &s = state();
    if (s.folder.empty())
        return;
    for (const std::string &f : s.files)
        unlink(f.c_str());
    rmdir(s.folder.c_str());
}

void remove_at_exit() { temp_folder_remove(); }

// Sets the removal at exit and on the fatal signals, once.
void install_removal() {
    temp_state &s = state();
    if (s.removal_set)
        return;
    s.removal_set = true;
    std::atexit(remove_at_exit);
    signal_cleanup_set(cleanup_temp_folder, remove_now);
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
    // Made and listed with the fatal signals held, so that the clean-up
    // knows of every folder that exists.
    bool made = false;
    change_lists([&](temp_state &t) {
        if (mkdtemp(buf.data()) == nullptr) // mode 0700
            return;
        install_removal();
        t.folder = buf.data();
        made = true;
    });
    return made;
}

} // namespace

std::string temp_file_create() {
    if (!ensure_folder())
        return "";
    temp_state &s = state();
    std::string pattern = s.folder + "/rel.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = -1;
    change_lists([&](temp_state &t) { // as the folder: made and listed at once
        fd = mkstemp(buf.data());      // O_EXCL, mode 0600
        if (fd >= 0)
            t.files.emplace_back(buf.data());
    });
    if (fd < 0)
        return "";
    close(fd);
    return s.files.back();
}

void temp_file_remove(const std::string &path) {
    temp_state &s = state();
    auto it = std::find(s.files.begin(), s.files.end(), path);
    if (it == s.files.end())
        return;
    unlink(path.c_str());
    change_lists([&](temp_state &t) { t.files.erase(it); });
}

std::string temp_folder_path() { return state().folder; }

void temp_folder_remove() {
    if (state().folder.empty())
        return;
    remove_now();
    change_lists([](temp_state &t) {
        t.files.clear();
        t.folder.clear();
    });
}

} // namespace pc
