// The VT writer's bytes: full paint, nothing for an unchanged screen, and
// only the neighbourhood of a changed cell.
#include "cp437.h"
#include "vtwriter.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

struct screen {
    screen_image cells;
    screen() { cells.fill(texel{' ', 0x07}); }
    texel &at(int x, int y) { return cells[y * screen_cols + x]; }
    vt_frame frame(int cx = 0, int cy = 0, bool on = false) const { return {cells.data(), cx, cy, on, false}; }
};

TEST(VtWriter, FirstUpdatePaintsEverythingWithAutowrapOff) {
    screen s;
    vt_writer w;
    std::string out = w.update(s.frame());
    EXPECT_EQ(out.rfind("\x1b[?7l\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_NE(out.find("\x1b[1;1H\x1b[0;37;40m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST(VtWriter, UnchangedScreenSendsNothing) {
    screen s;
    vt_writer w;
    w.update(s.frame(3, 4, true));
    EXPECT_EQ(w.update(s.frame(3, 4, true)), "");
    EXPECT_EQ(w.update(s.frame(3, 4, true)), "");
}

TEST(VtWriter, OneChangedCellSendsOnlyItself) {
    screen s;
    vt_writer w;
    w.update(s.frame(0, 0, true));
    s.at(40, 12) = texel{'X', 0x07};
    // Move there, the glyph (attribute already in force), cursor back.
    EXPECT_EQ(w.update(s.frame(0, 0, true)), "\x1b[13;41HX\x1b[1;1H");
    s.at(40, 12) = texel{'X', 0x1E};
    EXPECT_EQ(w.update(s.frame(0, 0, true)), "\x1b[13;41H\x1b[0;93;44mX\x1b[1;1H");
}

// The appending forms add to the caller's buffer the bytes the others return.
TEST(VtWriter, AppendingFormsAddTheSameBytes) {
    screen s;
    vt_writer a, b;
    std::string buf = "kept";
    a.update(buf, s.frame(2, 3, true));
    EXPECT_EQ(buf, "kept" + b.update(s.frame(2, 3, true)));
    s.at(79, 24) = texel{0xC4, 0x4F};
    s.at(0, 0) = texel{0x01, 0x87};
    buf = "kept";
    a.update(buf, s.frame(5, 6, false));
    EXPECT_EQ(buf, "kept" + b.update(s.frame(5, 6, false)));
    buf = "kept";
    a.leave(buf, 120, 60);
    EXPECT_EQ(buf, "kept" + b.leave(120, 60));
    EXPECT_EQ(b.leave(120, 60), "\x1b[0m\x1b[?7h\x1b[61;121H\x1b[?25h");
}

TEST(VtWriter, NearbyChangesJoinFarOnesMove) {
    screen s;
    vt_writer w;
    w.update(s.frame());
    s.at(10, 2).ch = 'a';
    s.at(13, 2).ch = 'b'; // two unchanged cells between: rewritten
    s.at(70, 2).ch = 'c'; // far away: a move
    EXPECT_EQ(w.update(s.frame()), "\x1b[3;11Ha  b\x1b[3;71Hc");
}

TEST(VtWriter, LastColumnAndGlyphs) {
    screen s;
    vt_writer w;
    w.update(s.frame());
    s.at(79, 0) = texel{0xC9, 0x07};
    s.at(0, 1) = texel{0, 0x07}; // code 0 shows blank
    EXPECT_EQ(w.update(s.frame()), "\x1b[1;80H\xe2\x95\x94\x1b[2;1H ");
}

TEST(VtWriter, CursorMovesAndVisibility) {
    screen s;
    vt_writer w;
    w.update(s.frame(0, 0, false));
    EXPECT_EQ(w.update(s.frame(5, 6, false)), ""); // hidden: not moved
    EXPECT_EQ(w.update(s.frame(5, 6, true)), "\x1b[7;6H\x1b[?25h");
    EXPECT_EQ(w.update(s.frame(5, 7, true)), "\x1b[8;6H");
    EXPECT_EQ(w.update(s.frame(5, 7, false)), "\x1b[?25l");
}

TEST(VtWriter, InvalidateRepaints) {
    screen s;
    vt_writer w;
    std::string first = w.update(s.frame());
    w.invalidate();
    EXPECT_EQ(w.update(s.frame()), first);
}

TEST(VtWriter, LeaveHandsTheTerminalBack) {
    vt_writer w;
    EXPECT_EQ(w.leave(0, 24), "\x1b[0m\x1b[?7h\x1b[25;1H\x1b[?25h");
}

TEST(VtWriter, ColoursToAnsi) {
    struct {
        int attr;
        bool mono;
        const char *sgr;
    } cases[] = {
        {0x07, false, "0;37;40"},   {0x0F, false, "0;97;40"},   {0x70, false, "0;30;47"},
        {0x1E, false, "0;93;44"},   {0x4F, false, "0;97;41"},   {0x0A, false, "0;92;40"},
        {0x79, false, "0;94;47"},   {0x30, false, "0;30;46"},   {0x28, false, "0;90;42"},
        {0x74, false, "0;31;47"},   {0x17, false, "0;37;44"},   {0x56, false, "0;33;45"},
        {0xCF, false, "0;5;97;41"}, {0x07, true, "0"},          {0x0F, true, "0;1"},
        {0x70, true, "0;7"},        {0x01, true, "0;4"},        {0x00, true, "0;30;40"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sgr_params(static_cast<std::uint8_t>(c.attr), c.mono), c.sgr) << std::hex << c.attr;
}

TEST(Cp437, GlyphsAndTypedCharacters) {
    EXPECT_EQ(cp437_utf8(0xC4), "\xe2\x94\x80");
    EXPECT_EQ(cp437_utf8(0xDA), "\xe2\x94\x8c");
    EXPECT_EQ(cp437_utf8('A'), "A");
    EXPECT_EQ(cp437_utf8(0), " ");
    EXPECT_EQ(cp437_utf8(1), "\xe2\x98\xba");
    EXPECT_EQ(cp437_utf8(0x7F), "\xe2\x8c\x82");
    for (int c = 128; c < 256; ++c)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(c))), c);
    EXPECT_EQ(unicode_to_cp437(U'A'), std::nullopt);
}

// A program writing to the terminal as a stream clears it and starts at
// the top left.
TEST(VtWriter, ClearScreenForAStream) { EXPECT_EQ(vt_clear_screen(), "\x1b[2J\x1b[H"); }

} // namespace
