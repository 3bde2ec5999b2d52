// Window output: the teletype writer's wrap and scroll, formatted output
// cut at the format buffer, the screen switch before printing, and the
// reverse-video echo. Checked on video memory.
#include "toolkit_fixture.h"
#include "screen_state.h"
#include "window_io.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orv;

namespace {

class WindowOutput : public ToolkitTest {};

// A window 12 wide and 5 high: inner columns 1..10, rows 1..3.
TEST_F(WindowOutput, TextWrapsAtTheRightEdgeAndScrollsOnTheLastRow) {
    wptr w = open(0, 0, 12, 5, "", scr_state.monocolors);
    scrintf("%s", "abcdefghijKL");
    EXPECT_EQ(chars(1, 1, 10), "abcdefghij");
    EXPECT_EQ(chars(1, 2, 3), "KL ");
    EXPECT_EQ(wherexabs(), 3);
    EXPECT_EQ(whereyabs(), 2);
    scrintf("\nmn\nop");
    EXPECT_EQ(chars(1, 1, 10), "KL        ") << "the top line scrolled out";
    EXPECT_EQ(chars(1, 2, 3), "mn ");
    EXPECT_EQ(chars(1, 3, 3), "op ");
    EXPECT_TRUE(attrs(1, 3, 10, 0x0F));
    EXPECT_EQ(row(0), "┌──────────┐") << "the frame stays";
    EXPECT_EQ(row(4), "└──────────┘");
    // A line feed at the end of the last row scrolls in a blank row.
    scrintf("\n");
    EXPECT_EQ(chars(1, 2, 3), "op ");
    EXPECT_EQ(chars(1, 3, 10), std::string(10, ' '));
    EXPECT_EQ(wherexabs(), 1);
    EXPECT_EQ(whereyabs(), 3);
    EXPECT_EQ(scr_state.active_window, w);
}

TEST_F(WindowOutput, ControlCharactersOtherThanLineFeedAreStored) {
    open(0, 0, 12, 5, "", scr_state.monocolors);
    scrintf("a\tb\rc");
    EXPECT_EQ(chars(1, 1, 5), "a\tb\rc");
}

// wrthz with an empty text colours n cells and keeps their characters.
TEST_F(WindowOutput, EmptyTextPaintsCellsAndWraps) {
    open(0, 0, 12, 5, "", scr_state.monocolors);
    scrintf("xyz");
    wrthz(1, 0, "", 0x70, 12);
    EXPECT_EQ(chars(1, 1, 3), "xyz");
    EXPECT_EQ(at(1, 1).attr, 0x0F);
    EXPECT_TRUE(attrs(2, 1, 9, 0x70));
    EXPECT_TRUE(attrs(1, 2, 3, 0x70));
    EXPECT_EQ(at(4, 2).attr, 0x0F);
    EXPECT_EQ(wherexabs(), 4);
    EXPECT_EQ(whereyabs(), 2);
}

// The formatted text is written as it is: a per cent sign in it is a
// character.
TEST_F(WindowOutput, PerCentSignsInTheTextArePrinted) {
    wptr w = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    wprintf(w, "%s", "50% off, 100%s");
    wprintf(w, " %d%%", 7);
    EXPECT_EQ(chars(1, 1, 18), "50% off, 100%s 7% ");
}

// Formatting is bounded by the 256-byte buffer: a text longer than 255
// characters is cut, nothing is written past the buffer.
TEST_F(WindowOutput, HugeNumbersAreCutAtTheFormatBuffer) {
    char full[400];
    int n = std::snprintf(full, sizeof full, "%lf", 1e300);
    ASSERT_GT(n, 300);
    std::string expect(full, 255);

    wptr w = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    wprintf(w, "%lf", 1e300);
    std::string shown;
    for (int y = 1; y <= 4; ++y)
        shown += chars(1, y, 78);
    EXPECT_EQ(shown.substr(0, 255), expect);
    EXPECT_EQ(shown.substr(255), std::string(4 * 78 - 255, ' '));

    clear_window(w);
    selectwindow(w);
    ui_gotoxy(0, 0);
    scrintf("%lf", 1e300);
    EXPECT_EQ(chars(1, 4, 21), expect.substr(234));
    EXPECT_EQ(at(22, 4).ch, ' ');

    clear_window(w);
    prthzf(0, 0, "%lf", 0x70, 78, 1e300);
    EXPECT_EQ(chars(1, 1, 78), expect.substr(0, 78));
    EXPECT_TRUE(attrs(1, 1, 78, 0x70));
}

// Each window prints where its last output ended, and the window active
// before stays active with its cursor.
TEST_F(WindowOutput, PrintingIntoAnotherWindowComesBack) {
    wptr out = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    wptr in = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    ui_gotoxy(5, 0);
    wprintf(out, "one ");
    wprintf(out, "two\nthree");
    EXPECT_EQ(scr_state.active_window, in);
    EXPECT_EQ(wherexabs(), 6);
    EXPECT_EQ(whereyabs(), 23);
    EXPECT_EQ(chars(1, 1, 8), "one two ");
    EXPECT_EQ(chars(1, 2, 6), "three ");
    wprintf(nullptr, "nowhere");
    EXPECT_EQ(scr_state.active_window, in);
}

// The Output and Input windows belong to the consultation screen, the
// source and watch windows to the environment screen.
TEST_F(WindowOutput, PrintingShowsTheScreenThatOwnsTheWindow) {
    using namespace recording_host;
    woutput = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    winput = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    kbwindow = open(0, 0, 80, 20, "ORVANTE", scr_state.tccolors);
    watchwindow = open(0, 21, 80, 5, "watch", scr_state.msgcolors);
    wptr other = open(-1, -1, 30, 5, "", scr_state.errcolors);
    const screen_number env = environment_screen, usr = consultation_screen, ext = system_screen;
    struct {
        wptr w;
        screen_number shown;
        std::vector<int> switches;
    } cases[] = {
        {woutput, env, {2}},  {woutput, ext, {2}},   {winput, env, {2}},  {woutput, usr, {}},
        {winput, usr, {}},    {kbwindow, usr, {1}},  {watchwindow, ext, {1}},
        {kbwindow, env, {}},  {watchwindow, env, {}}, {other, env, {}},   {other, usr, {}},
    };
    for (const auto &c : cases) {
        recording_host::switches.clear();
        shown = c.shown;
        wprintf(c.w, "x");
        EXPECT_EQ(recording_host::switches, c.switches) << c.w->name;
    }
}

// The echo of the line editor: reverse video at the Output window's
// cursor, 100 cells for an empty text.
TEST_F(WindowOutput, EmphasisWritesReverseVideoAtTheOutputCursor) {
    using recording_host::woutput;
    woutput = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    wptr in = open(0, 23, 80, 1, " Input ", scr_state.monocolors);
    wprintf(woutput, "Answer: ");
    wprintf_with_emphasis("DON'T KNOW");
    EXPECT_EQ(chars(9, 1, 10), "DON'T KNOW");
    EXPECT_TRUE(attrs(9, 1, 10, 0x70));
    EXPECT_EQ(at(19, 1).attr, 0x0F);
    EXPECT_EQ(scr_state.active_window, in);

    wprintf(woutput, "\n");
    wprintf_with_emphasis("");
    EXPECT_TRUE(attrs(1, 2, 78, 0x70));
    EXPECT_TRUE(attrs(1, 3, 22, 0x70));
    EXPECT_EQ(at(23, 3).attr, 0x0F);
    EXPECT_EQ(chars(1, 2, 3), "   ");
}

// The characters of a row go as one run: it ends at the right edge, at a
// line feed, at a NUL and after n characters; a run that fills the row
// wraps before a following line feed, which then moves one more row; the
// rows written are marked as changed.
TEST_F(WindowOutput, RunsEndAtTheEdgeALineFeedANulOrTheCount) {
    open(0, 0, 12, 5, "", scr_state.monocolors);
    pc::take_changed_rows();
    wrthz(0, 0, "abcdefghij\nk", 0x1E, 99);
    EXPECT_EQ(chars(1, 1, 10), "abcdefghij");
    EXPECT_TRUE(attrs(1, 1, 10, 0x1E));
    EXPECT_EQ(chars(1, 2, 10), std::string(10, ' ')) << "the wrap, then the line feed";
    EXPECT_EQ(chars(1, 3, 2), "k ");
    EXPECT_EQ(at(2, 3).attr, 0x0F);
    EXPECT_EQ(wherexabs(), 2);
    EXPECT_EQ(whereyabs(), 3);
    EXPECT_EQ(pc::take_changed_rows() & 0x1E, (1u << 1) | (1u << 3));

    wrthz(0, 0, "xy\0zz", 0, 6);
    EXPECT_EQ(chars(1, 1, 4), "xycd") << "a NUL ends the text";
    EXPECT_EQ(wherexabs(), 3);
    wrthz(4, 0, "MNOPQRSTUV", 0, 3);
    EXPECT_EQ(chars(1, 1, 10), "xycdMNOhij") << "n ends it";
    EXPECT_EQ(wherexabs(), 8);
    EXPECT_EQ(whereyabs(), 1);
}

// The teletype writer one character at a time through the primitives: a
// character goes to the cursor's cell when that is on the screen and the
// cursor moves one column; a line feed, or a cursor past the viewport's
// right edge, takes it back to the left edge and down with lfabs.
void model_wrthz(int x, int y, const char *s, int a, int n) {
    gotoxyabs(scr_state.wxul + x, scr_state.wyul + y);
    for (int i = 0; i < n && s[i]; ++i) {
        if (s[i] != '\n') {
            int cx = wherexabs(), cy = whereyabs();
            if (cx < pc::screen_cols && cy < pc::screen_rows) {
                pc::texel t = pc::get_cell(cx, cy);
                t.ch = static_cast<std::uint8_t>(s[i]);
                if (a != 0)
                    t.attr = static_cast<std::uint8_t>(a);
                pc::put_cell(cx, cy, t);
            }
            gotoxyabs(cx + 1, cy);
        }
        if (s[i] == '\n' || wherexabs() > scr_state.wxlr) {
            crabs(scr_state.wxul);
            lfabs(1, scr_state.wxul, scr_state.wyul, scr_state.wxlr, scr_state.wylr, scr_state.wattr);
        }
    }
}

// wrthz against the model on random screens, viewports (some reaching past
// the screen or empty), starting points (some outside the viewport, some
// past column 255), texts of characters, line feeds and NULs, counts and
// attributes: the same cells, cursor and rows marked as changed.
TEST_F(WindowOutput, WrthzMatchesACharacterByCharacterModel) {
    std::srand(35);
    auto pick = [](int n) { return std::rand() % n; };
    const char alphabet[] = "abcdefghij \xB3\xC4\n\n\n";
    for (int trial = 0; trial < 3000; ++trial) {
        for (int i = 0; i < pc::screen_cells; ++i)
            pc::put_cell(i % pc::screen_cols, i / pc::screen_cols,
                         pc::texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))});
        int x = pick(80), y = pick(25);
        int x1 = pick(8) ? std::min(x + pick(80), 79) : x - 1 + pick(90 - x);
        int y1 = pick(8) ? std::min(y + pick(25), 24) : y - 1 + pick(30 - y);
        ui_window(x, y, x1, y1);
        scr_state.wattr = static_cast<std::uint8_t>(pick(256));
        std::string text(static_cast<std::size_t>(1 + (pick(4) ? pick(30) : pick(300))), ' ');
        for (char &c : text)
            c = pick(40) ? alphabet[pick(sizeof alphabet - 1)] : '\0';
        text[0] = text[0] ? text[0] : 'k'; // an empty text paints attributes instead
        int n = pick(6) ? static_cast<int>(text.size()) : pick(static_cast<int>(text.size()) + 3) - 1;
        int a = pick(2) ? 0 : pick(256);
        int rx = pick(10) ? pick(std::max(x1 - x + 3, 1)) : 200 + pick(60);
        int ry = pick(std::max(y1 - y + 3, 1));
        gotoxyabs(pick(80), pick(25));
        const pc::screen_image before = pc::save_screen();
        const int bx = wherexabs(), by = whereyabs();

        pc::take_changed_rows();
        model_wrthz(rx, ry, text.c_str(), a, n);
        const pc::screen_image want = pc::save_screen();
        const int wx = wherexabs(), wy = whereyabs();
        const std::uint32_t want_rows = pc::take_changed_rows();

        pc::restore_screen(before);
        gotoxyabs(bx, by);
        pc::take_changed_rows();
        wrthz(rx, ry, text.c_str(), a, n);
        std::string what = "trial " + std::to_string(trial) + ": viewport " + std::to_string(x) + "," +
                           std::to_string(y) + " to " + std::to_string(x1) + "," + std::to_string(y1) + " from " +
                           std::to_string(rx) + "," + std::to_string(ry) + ", n " + std::to_string(n);
        ASSERT_TRUE(pc::save_screen() == want) << what;
        ASSERT_EQ(wherexabs(), wx) << what;
        ASSERT_EQ(whereyabs(), wy) << what;
        ASSERT_EQ(pc::take_changed_rows(), want_rows) << what;
    }
}

// wputtext writes the text it is given, not past it, in pieces of 255
// characters, each ending at a NUL in it as "%s" would.
TEST_F(WindowOutput, WputtextWritesTheTextInPiecesEachUpToANul) {
    wptr w = open(0, 0, 80, 22, " Output ", scr_state.monocolors);
    const char buffer[] = "abcdef";
    wputtext(w, std::string_view(buffer, 3));
    EXPECT_EQ(chars(1, 1, 5), "abc  ");
    clear_window(w);
    ui_gotoxy(0, 0);
    std::string text = std::string("xy\0z", 4) + std::string(251, '.') + "PQ";
    wputtext(w, text);
    EXPECT_EQ(chars(1, 1, 5), "xyPQ ") << "the rest of the first piece after its NUL is not written";
}

TEST_F(WindowOutput, LineFeedScrollsOnlyOnTheBottomRow) {
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 25; ++y)
            pc::put_cell(x, y, pc::texel{static_cast<std::uint8_t>('a' + y), 0x07});
    gotoxyabs(7, 3);
    EXPECT_EQ(lfabs(1, 5, 2, 20, 4, 0x1E), 4);
    EXPECT_EQ(at(10, 4).ch, 'a' + 4);
    EXPECT_EQ(lfabs(1, 5, 2, 20, 4, 0x1E), 4);
    EXPECT_EQ(at(10, 2).ch, 'a' + 3);
    EXPECT_EQ(at(10, 4), (pc::texel{' ', 0x1E}));
    EXPECT_EQ(at(4, 4).ch, 'a' + 4) << "outside the rectangle nothing moves";
    EXPECT_EQ(wherexabs(), 7);
    EXPECT_EQ(crabs(12), 12);
    EXPECT_EQ(wherexabs(), 12);
    EXPECT_EQ(whereyabs(), 4);
}

TEST_F(WindowOutput, CopyLineTakesTheRowFromTheColumnToTheEdge) {
    putstratrabs(0, 7, "    IF  x > 3 THEN", 0x1E, 80);
    record_buffer_string(4, 7);
    EXPECT_EQ(scr_state.buffer_string, "IF  x > 3 THEN" + std::string(62, ' '));
    record_buffer_string(79, 7);
    EXPECT_EQ(scr_state.buffer_string, " ");
}

} // namespace
