// The window output, line editor and menus in a whole program run
// headless: key script in, screens out.
#include "runprog.h"

#include <gtest/gtest.h>

#include <string>

using namespace testsupport;

namespace {

run_result demo(const std::string &script) {
    scratch_dir dir;
    return run_program({CONSULT_DEMO}, dir.path(), script);
}

// The last screen, written when the program ended.
std::string last_screen(const run_result &r) {
    size_t at = r.out.rfind("=== end ===\n");
    return at == std::string::npos ? "" : r.out.substr(at + 12);
}

// The screen written out before the given key.
std::string screen_before(const run_result &r, int key) {
    std::string header = "=== key " + std::to_string(key) + " ===\n";
    size_t at = r.out.find(header);
    if (at == std::string::npos)
        return "";
    at += header.size();
    return r.out.substr(at, r.out.find("=== ", at) - at);
}

bool has(const std::string &screen, const std::string &text) { return screen.find(text) != std::string::npos; }

// True when a framed row of the screen holds exactly text (trailing blanks
// aside).
bool has_row(const std::string &screen, const std::string &text) {
    const std::string bar = "│";
    size_t at = 0;
    for (size_t end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = screen.substr(at, end - at);
        if (line.rfind(bar, 0) != 0 || line.size() < 2 * bar.size())
            continue;
        std::string inner = line.substr(bar.size(), line.size() - 2 * bar.size());
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (inner == text)
            return true;
    }
    return false;
}

// Answers echo into the Output window; "//" as DON'T KNOW; Enter alone
// and Esc give no line.
TEST(ConsultDemo, AnswersAreEchoedIntoTheOutputWindow) {
    auto r = demo("hello\n//\n\nab<Esc>quit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string s = last_screen(r);
    EXPECT_TRUE(has(s, "│Command ? hello"));
    EXPECT_TRUE(has(s, "│line of 5 characters"));
    EXPECT_TRUE(has(s, "│Command ? DON'T KNOW"));
    EXPECT_TRUE(has(s, "│line of 2 characters"));
    std::string none = "│Command ? " + std::string(68, ' ') + "│\n│(none) ";
    size_t first = s.find(none);
    EXPECT_NE(first, std::string::npos) << s;
    EXPECT_NE(s.find(none, first + 1), std::string::npos) << "Esc gives no line either";
    EXPECT_TRUE(has(s, "│Command ? quit"));
}

// The Input window holds 78 cells; the line editor takes 99 characters
// and refuses the rest.
TEST(ConsultDemo, TheLineHoldsNinetyNineCharacters) {
    auto r = demo(std::string(120, 'k') + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string full = screen_before(r, 79);
    EXPECT_TRUE(has(full, "│" + std::string(78, 'k') + "│")) << full;
    std::string s = last_screen(r);
    EXPECT_TRUE(has(s, "│Command ? " + std::string(68, 'k') + "│\n│" + std::string(31, 'k') + " ")) << s;
    EXPECT_TRUE(has(s, "│line of 99 characters"));
}

TEST(ConsultDemo, MenuBarCodes) {
    struct {
        const char *keys;
        const char *carried;
        int code;
    } cases[] = {
        {"<Esc>", "carried out:", 0},
        {"\n<Esc><Esc>", "carried out:", 0},
        {"vd<Esc><Esc>", "carried out: 2005", 0},
        {"v\n<Up>\n<Left>g", "carried out: 2001 2008", 1004},
        {"\nl", "carried out:", 1001},
        {"s<End>\n", "carried out:", 3005},
        {"w<Right><Right>c\n<Left>q<Esc><Esc>", "carried out: 2001 2001 1005", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        auto r = demo(std::string("menu\n") + c.keys + "quit\n");
        EXPECT_EQ(r.status, 0) << r.err;
        std::string s = last_screen(r);
        EXPECT_TRUE(has_row(s, c.carried)) << s;
        EXPECT_TRUE(has_row(s, "menu code " + std::to_string(c.code))) << s;
    }
}

// The bar and a pull-down as they show: the bar over the Output window's
// top rows, the pull-down under its item with its frame over the bar's
// bottom row; Esc takes the pull-down away, then the bar.
TEST(ConsultDemo, TheMenusOnTheScreen) {
    auto r = demo("menu\n<Right>\n<Esc><Esc>quit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string bar = screen_before(r, 6);
    std::string items(78, ' ');
    const char *names[] = {"File", "Variables", "Settings", "Display", "Watch"};
    const size_t places[] = {0, 15, 35, 54, 72};
    for (int k = 0; k < 5; ++k)
        items.replace(places[k], std::string(names[k]).size(), names[k]);
    items.erase(items.find_last_not_of(' ') + 1);
    EXPECT_TRUE(has_row(bar, items)) << bar;
    std::string open = screen_before(r, 8);
    EXPECT_TRUE(has(open, "└──────────────┌─────────┐")) << open;
    EXPECT_TRUE(has(open, "│Clear    │"));
    EXPECT_TRUE(has(open, "│Show     │"));
    EXPECT_TRUE(has(open, "└─────────┘"));
    std::string back = screen_before(r, 9);
    EXPECT_FALSE(has(back, "Clear")) << back;
    EXPECT_TRUE(has(back, "│File           Variables"));
    std::string gone = screen_before(r, 10);
    EXPECT_FALSE(has(gone, "Variables")) << gone;
    EXPECT_TRUE(has(gone, "│Command ? menu"));
}

// A pop-up menu of answers: hot letters, moves, Enter and Esc.
TEST(ConsultDemo, PopUpMenuOfAnswers) {
    struct {
        const char *keys;
        const char *result;
    } cases[] = {
        {"\n", "pick: rc 0 ans 1"},  {"<Down>\n", "pick: rc 0 ans 2"}, {"b", "pick: rc 0 ans 3"},
        {"<Up>\n", "pick: rc 0 ans 3"}, {"<Esc>", "pick: rc 3 ans 1"}, {"xg", "pick: rc 0 ans 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        auto r = demo(std::string("pick\n") + c.keys + "quit\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has_row(last_screen(r), c.result)) << last_screen(r);
        std::string shown = screen_before(r, 6);
        EXPECT_TRUE(has(shown, "┌─────┐")) << shown;
        EXPECT_TRUE(has(shown, "│red  │"));
        EXPECT_TRUE(has(shown, "│green│"));
        EXPECT_TRUE(has(shown, "│blue │"));
    }
}

// A menu whose item cannot fit on the screen ends the program.
TEST(ConsultDemo, AMenuTooWideEndsTheProgram) {
    auto r = demo("wide\n");
    EXPECT_EQ(r.status, 1);
    std::string s = last_screen(r);
    EXPECT_TRUE(has(s, "error! entries are too wide!")) << s;
}

} // namespace
