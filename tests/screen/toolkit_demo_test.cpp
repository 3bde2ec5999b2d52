// The toolkit test program run headless: key script in, screens out.
#include "runprog.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

run_result demo(const std::string &script) {
    scratch_dir dir;
    return run_program({TOOLKIT_DEMO}, dir.path(), script);
}

// The screen written out before key n, as its 25 lines.
std::string screen_before(const std::string &out, const std::string &header) {
    size_t at = out.find(header + "\n");
    if (at == std::string::npos)
        return "";
    at += header.size() + 1;
    size_t end = out.find("=== ", at);
    return out.substr(at, end - at);
}

TEST(ToolkitDemo, KeysFromTheScriptAndAScreenBeforeEach) {
    auto r = demo("a<F9><C-F2><A-x><lt>\np<Esc>rq");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string s = screen_before(r.out, "=== key 8 ===");
    EXPECT_NE(s.find("│key 97  a "), std::string::npos) << s;
    EXPECT_NE(s.find("│key 323  F9 "), std::string::npos);
    EXPECT_NE(s.find("│key 351  C-F2 "), std::string::npos);
    EXPECT_NE(s.find("│key 301  A-x "), std::string::npos);
    EXPECT_NE(s.find("│key 60  < "), std::string::npos);
    EXPECT_NE(s.find("│key 13  Enter│"), std::string::npos);
    EXPECT_NE(s.find("┌───────── Pop-up 1 ─────────┐"), std::string::npos);
    EXPECT_EQ(s.find("│key 112"), std::string::npos); // not listed under its box
    EXPECT_NE(s.find("│keys read: 7 "), std::string::npos);
    int lines = 0;
    for (char c : s)
        lines += c == '\n';
    EXPECT_EQ(lines, 25);
    // r took the pop-up away again.
    EXPECT_NE(screen_before(r.out, "=== key 9 ===").find("Pop-up 1"), std::string::npos);
    std::string s10 = screen_before(r.out, "=== key 10 ===");
    EXPECT_EQ(s10.find("Pop-up 1"), std::string::npos);
    EXPECT_NE(s10.find("│key 114  r "), std::string::npos);
    EXPECT_EQ(s10.find("│key 27"), std::string::npos);
    EXPECT_EQ(screen_before(r.out, "=== end ==="), "toolkit test ended\n" + std::string(24, '\n'));
}

TEST(ToolkitDemo, WaysToEnd) {
    struct {
        const char *script;
        int status;
        const char *err;
    } cases[] = {
        {"ab", 1, "key script ended while a key was awaited (key 3)\n"},
        {"", 1, "key script ended while a key was awaited (key 1)\n"},
        {"a<Bogus>q", 1, "key script: unknown key name <Bogus>\n"},
        {"a<F9", 1, "key script: '<' without a key name and '>' (write <lt> for '<')\n"},
        {"px", 3, ""},
    };
    for (const auto &c : cases) {
        auto r = demo(c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
        EXPECT_NE(r.out.find("=== end ==="), std::string::npos) << c.script;
    }
}

} // namespace
