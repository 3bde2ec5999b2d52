// The environment's hot-key table: keytable_demo run headless on every hot
// key and a few keys that are none, against the golden list of the codes
// they became (fixtures/keytable.screens).
#include "runprog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

TEST(KeyTable, EveryHotKeyToItsCode) {
    // Ctrl-F, Alt-X, Ctrl-F10, F2, F3, F4, F6, Alt-F5, F7, F8, F9, F10,
    // Ctrl-F1, Ctrl-F2, Ctrl-F3, Ctrl-F4, Ctrl-F7, Ctrl-F8; then keys that
    // stay key codes.
    const std::string script = "<C-f><A-x><C-F10><F2><F3><F4><F6><A-F5><F7><F8><F9><F10>"
                               "<C-F1><C-F2><C-F3><C-F4><C-F7><C-F8>"
                               "a<F1><F5><Up><Enter>q";
    scratch_dir dir;
    auto r = run_program({KEYTABLE_DEMO}, dir.path(), script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string golden = read_file(fs::path(FIXTURE_DIR) / "keytable.screens");
    ASSERT_EQ(golden.rfind("=== key 24 ===\n", 0), 0u);
    std::size_t at = r.out.find("=== key 24 ===\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, golden.size()), golden);
}

} // namespace
