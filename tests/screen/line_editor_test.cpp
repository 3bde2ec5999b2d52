// The line editor on scripted keys: its editing keys, the copy line, the
// last cell of the field, the 99-character limit and the echo into the
// Output window. Checked on the returned line and on video memory.
#include "keycodes.h"
#include "screen_state.h"
#include "toolkit_fixture.h"
#include "window_io.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace orv;
using recording_host::winput;
using recording_host::woutput;

namespace {

class LineEditor : public ToolkitTest {
protected:
    // The result as a value: nullopt for null.
    static std::optional<std::string> read(wptr w, int escflag) {
        const char *s = wgets(w, escflag);
        return s ? std::optional<std::string>(s) : std::nullopt;
    }
};

const std::string letters = "abcdefghijklmnopqrstuvwxyz";

// n characters a, b, c, ... wrapping round the alphabet.
std::string typed(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += letters[static_cast<size_t>(i) % letters.size()];
    return s;
}

// In the Input window (80 x 3 at the bottom, one inner row of 78 cells).
TEST_F(LineEditor, EditingKeysInTheInputWindow) {
    struct {
        const char *what;
        std::string keys;
        int escflag;
        int env;
        std::optional<std::string> result;
        std::string field; // the 78 inner cells afterwards, trailing blanks cut
    } cases[] = {
        {"Enter first gives null", "\n", 0, 1, std::nullopt, ""},
        {"typed and erased is empty, not null", "abc<BS><BS><BS>\n", 0, 1, "", ""},
        {"Backspace on an empty line does nothing", "<BS>a<BS><BS>b\n", 0, 1, "b", "b"},
        {"Esc ignored with escflag 0", "ab<Esc>c\n", 0, 1, "abc", "abc"},
        {"Esc abandons with escflag 1", "ab<Esc>", 1, 1, std::nullopt, "ab"},
        {"Esc as the first key with escflag 1", "<Esc>", 1, 1, std::nullopt, ""},
        {"extended and other keys are ignored", "<F9><Up>x<Tab>\xe9<C-f>y<Del>\n", 0, 1, "xy", "xy"},
        {"an ignored first key makes Enter an empty line", "<F2>\n", 0, 1, "", ""},
        {"Right copies IF, one blank and x", "<Right><Right><Right><Right><Right>\n", 0, 1, "IF x", "IF x"},
        {"Right copies after typed text", "(<Right><Right>)\n", 0, 1, "(IF)", "(IF)"},
        {"Right types nothing in run mode", "<Right><Right>\n", 0, 0, "", ""},
        {"Right at the copy line's end does nothing", "<Right><Right><Right><Right><Right><Right><Right>\n", 0,
         1, "IF x", "IF x"},
        {"the 78th character fills the last cell", typed(78) + "\n", 0, 1, typed(78), typed(78)},
        {"further characters replace the last cell", typed(81) + "\n", 0, 1, typed(81),
         typed(77) + typed(81).substr(80)},
        {"99 characters fit", typed(99) + "\n", 0, 1, typed(99), typed(77) + typed(99).substr(98)},
        {"the 100th character is refused", typed(101) + "\n", 0, 1, typed(99), typed(77) + typed(99).substr(98)},
        // Past the last cell the cursor stays on it, so Backspace blanks the
        // cell before it, as the editor has always done.
        {"a refused key leaves room after Backspace", typed(100) + "<BS>Z\n", 0, 1, typed(98) + "Z",
         typed(76) + "Z" + typed(99).substr(98)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetwindows();
        ASSERT_EQ(initwindows(), 1);
        wptr in = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
        scr_state.buffer_string = "IF  x";
        recording_host::env_flag = c.env;
        keys(c.keys);
        EXPECT_EQ(read(in, c.escflag), c.result);
        std::string field = chars(1, 23, 78);
        field.erase(field.find_last_not_of(' ') + 1);
        EXPECT_EQ(field, c.field);
        EXPECT_TRUE(attrs(1, 23, 78, 0x0F));
        EXPECT_EQ(row(24), "└" + [] {
            std::string s;
            for (int i = 0; i < 78; ++i)
                s += "─";
            return s;
        }() + "┘") << "the bottom frame row stays";
    }
}

// A field of several rows: the cursor runs on to the next row, and
// Backspace at a row's start goes back to the end of the row above.
TEST_F(LineEditor, SeveralRowsWrapAndBackspaceGoesBackUp) {
    wptr w = open(0, 0, 12, 4, "", scr_state.inputcolors); // inner 10 x 2 at (1..10, 1..2)
    keys("abcdefghijkl<BS><BS><BS>Z\n");
    EXPECT_EQ(read(w, 0), "abcdefghiZ");
    EXPECT_EQ(chars(1, 1, 10), "abcdefghiZ");
    EXPECT_EQ(chars(1, 2, 10), std::string(10, ' '));
    EXPECT_TRUE(attrs(1, 1, 10, 0x30));
}

// A window of one cell: further characters replace it; Backspace with no
// row above blanks the cell and leaves the frame alone.
TEST_F(LineEditor, BackspaceInTheOnlyCellStaysInside) {
    wptr w = open(10, 10, 3, 3, "", scr_state.monocolors);
    std::string top = row(10);
    keys("ab<BS>\n");
    EXPECT_EQ(read(w, 0), "a");
    EXPECT_EQ(at(11, 11).ch, ' ');
    EXPECT_EQ(row(10), top);
}

// The field is cleared first; afterwards the window active before is
// active again, the cursor hidden, and the edited window's cursor is on
// its first cell.
TEST_F(LineEditor, ClearsFirstAndRestoresTheActiveWindow) {
    wptr in = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    prthz(0, 0, "old text", 0, 78);
    wptr box = open(-1, -1, 30, 5, "", scr_state.errcolors);
    ui_gotoxy(4, 2);
    keys("new\n");
    EXPECT_EQ(read(in, 0), "new");
    EXPECT_EQ(chars(1, 23, 10), "new       ");
    EXPECT_EQ(scr_state.active_window, box);
    EXPECT_EQ(ui_wherex(), 4);
    EXPECT_EQ(ui_wherey(), 2);
    EXPECT_FALSE(pc::cursor_visible());
    EXPECT_EQ(in->xsave, 0);
    EXPECT_EQ(in->ysave, 0);
}

// Keys come from the console, not from the push-back stack.
TEST_F(LineEditor, PushedKeysAreNotRead) {
    wptr in = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    ungetkey('z');
    keys("a\n");
    EXPECT_EQ(read(in, 0), "a");
    EXPECT_EQ(scr_state.buffer_cursor, 1);
}

// Answers typed in the Input window are echoed into the Output window in
// reverse video; "//" as DON'T KNOW.
TEST_F(LineEditor, InputAnswersAreEchoedIntoTheOutputWindow) {
    struct {
        const char *keys;
        std::optional<std::string> result;
        std::string echo; // the echoed cells from the Output cursor
        int reverse;      // how many cells turned reverse video
    } cases[] = {
        {"//\n", "//", "DON'T KNOW", 10},
        {"yes\n", "yes", "yes", 3},
        {"a<BS>\n", "", "", 100},
        {"\n", std::nullopt, "", 0},
        {"x<Esc>", std::nullopt, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        resetwindows();
        ASSERT_EQ(initwindows(), 1);
        woutput = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
        winput = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
        wprintf(woutput, "Q? ");
        keys(c.keys);
        EXPECT_EQ(read(winput, 1), c.result);
        EXPECT_EQ(chars(4, 1, static_cast<int>(c.echo.size())), c.echo);
        int reverse = 0;
        for (int y = 1; y <= 20; ++y)
            for (int x = 1; x <= 78; ++x)
                reverse += at(x, y).attr == 0x70;
        EXPECT_EQ(reverse, c.reverse);
        if (c.reverse > 0) {
            EXPECT_TRUE(attrs(4, 1, std::min(c.reverse, 75), 0x70));
        }
    }
}

// Only the Input window echoes.
TEST_F(LineEditor, OtherWindowsDoNotEcho) {
    woutput = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    winput = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    wptr dialog = open(-1, 9, 70, 3, "Input", scr_state.invcolors);
    keys("//\n");
    EXPECT_EQ(read(dialog, 1), "//");
    EXPECT_EQ(chars(1, 1, 10), std::string(10, ' '));
}

// With no host installed no screen is switched, Right arrow copies
// nothing and nothing is echoed; the windows work as ever.
TEST_F(LineEditor, WithoutAHostNothingIsSwitchedCopiedOrEchoed) {
    woutput = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    winput = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    recording_host::shown = environment_screen;
    scr_state.buffer_string = "IF  x";
    set_toolkit_host({});
    wprintf(woutput, "Q? ");
    EXPECT_EQ(chars(1, 1, 3), "Q? ");
    keys("<Right>ab\n");
    EXPECT_EQ(read(winput, 1), "ab");
    EXPECT_EQ(chars(4, 1, 2), "  ") << "no echo";
    wprintf_with_emphasis("DON'T KNOW");
    EXPECT_EQ(chars(4, 1, 10), std::string(10, ' '));
    EXPECT_TRUE(recording_host::switches.empty());
}

} // namespace
