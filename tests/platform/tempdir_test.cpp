// The private folder of temporary files: its modes, and its removal on a
// normal exit and on a fatal signal.
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int mode_of(const std::string &p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST(TempFolder, FilesAreExclusiveAndPrivate) {
    std::string a = pc::temp_file_create();
    std::string b = pc::temp_file_create();
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);
    std::string folder = pc::temp_folder_path();
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(folder));
    EXPECT_EQ(mode_of(folder), 0700);
    EXPECT_EQ(mode_of(a), 0600);
    EXPECT_EQ(fs::file_size(a), 0u);
    pc::temp_file_remove(a);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    pc::temp_file_remove("/etc/passwd"); // not ours: left alone
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    pc::temp_folder_remove();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(pc::temp_folder_path(), "");
    std::string c = pc::temp_file_create(); // a fresh folder
    EXPECT_NE(pc::temp_folder_path(), folder);
    pc::temp_folder_remove();
    EXPECT_FALSE(fs::exists(c));
}

// Runs `end` in a child that made a temporary file and reported the
// folder through a pipe; the folder that was made.
std::string folder_after_child(void (*end)()) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string f = pc::temp_file_create();
        std::string folder = pc::temp_folder_path() + "\n";
        if (write(fds[1], folder.data(), folder.size()) < 0)
            _exit(3);
        close(fds[1]);
        end();
        _exit(4);
    }
    close(fds[1]);
    std::string folder;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        folder += c;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return folder;
}

TEST(TempFolder, RemovedOnEveryWayOut) {
    struct way {
        const char *name;
        void (*end)();
    };
    const way ways[] = {
        {"exit", [] { std::exit(1); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"abort", [] { std::abort(); }},
    };
    for (const way &w : ways) {
        std::string folder = folder_after_child(w.end);
        ASSERT_FALSE(folder.empty()) << w.name;
        EXPECT_FALSE(fs::exists(folder)) << w.name;
    }
}

} // namespace
