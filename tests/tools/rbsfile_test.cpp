// The linker's checks of a compiled rule base, in-process: every byte of a
// compiled file altered and every length cut short either passes or is
// refused with a message naming the file, never a crash or a read outside
// the file.
#include <gtest/gtest.h>

#include "rbsfile.h"
#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::scratch_dir;

namespace {

// Runs the check on `bytes` as "x.rbs": "" when it passes, else the message.
std::string check(const scratch_dir &dir, const std::string &bytes) {
    dir.write("x.rbs", bytes);
    std::string open_error;
    try {
        lnk::rbs_read((dir.path() / "x.rbs").string(), open_error);
    } catch (const lnk::link_error &e) {
        return e.message;
    }
    return open_error.empty() ? "" : "open: " + open_error;
}

class RbsChecks : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(FIXTURE_DIR) / "main.rl", dir.path() / "main.rl");
        ASSERT_EQ(testsupport::run_program({VLX_PATH, "main"}, dir.path()).status, 0);
        good = dir.read("main.rbs");
        file = (dir.path() / "x.rbs").string();
    }
    scratch_dir dir;
    std::string good, file;
};

TEST_F(RbsChecks, CompiledFilePasses) {
    EXPECT_EQ(check(dir, good), "");
    std::string open_error;
    lnk::rbs_info rb = lnk::rbs_read((dir.path() / "main.rbs").string(), open_error);
    EXPECT_EQ(rb.loads, (std::vector<std::string>{"beta", "alpha"}));
    ASSERT_EQ(rb.globals.size(), 1u);
    EXPECT_EQ(rb.globals[0].name, "COUNT");
    EXPECT_EQ(rb.globals[0].type, 3);
}

TEST_F(RbsChecks, EveryLengthAndEveryByte) {
    for (std::size_t len = 0; len < good.size(); ++len) {
        SCOPED_TRACE(len);
        std::string m = check(dir, good.substr(0, len));
        // Cutting the LOAD list's last line end is caught too.
        EXPECT_EQ(m.rfind(file + ": ", 0), 0u) << m;
    }
    for (std::size_t i = 0; i < good.size(); ++i)
        for (int how = 0; how < 3; ++how) {
            std::string bad = good;
            auto c = static_cast<unsigned char>(bad[i]);
            bad[i] = static_cast<char>(how == 0 ? 0xFF : how == 1 ? 0x00 : c ^ 0x41);
            std::string m = check(dir, bad);
            if (!m.empty()) {
                EXPECT_EQ(m.rfind(file + ": ", 0), 0u) << i << ": " << m;
            }
        }
}

} // namespace
