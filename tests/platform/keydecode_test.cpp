// The key decoder over every sequence it knows, whole and in split reads.
#include "keycodes.h"
#include "keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pc;

namespace {

struct seq_case {
    const char *bytes;
    int key;
    const char *what;
};

// Every sequence the decoder knows, by the terminal that sends it.
const seq_case sequences[] = {
    // xterm and tmux: cursor pad
    {"\x1b[A", key_up, "Up"},
    {"\x1b[B", key_down, "Down"},
    {"\x1b[C", key_right, "Right"},
    {"\x1b[D", key_left, "Left"},
    {"\x1b[H", key_home, "Home xterm"},
    {"\x1b[F", key_end, "End xterm"},
    {"\x1bOA", key_up, "Up application mode"},
    {"\x1bOB", key_down, "Down application mode"},
    {"\x1bOC", key_right, "Right application mode"},
    {"\x1bOD", key_left, "Left application mode"},
    {"\x1bOH", key_home, "Home application mode"},
    {"\x1bOF", key_end, "End application mode"},
    {"\x1b[1~", key_home, "Home tmux/console"},
    {"\x1b[4~", key_end, "End tmux/console"},
    {"\x1b[7~", key_home, "Home rxvt"},
    {"\x1b[8~", key_end, "End rxvt"},
    {"\x1b[2~", key_ins, "Ins"},
    {"\x1b[3~", key_del, "Del"},
    {"\x1b[5~", key_pgup, "PgUp"},
    {"\x1b[6~", key_pgdn, "PgDn"},
    {"\x1b[1;5D", key_ctrl_left, "Ctrl-Left"},
    {"\x1b[1;5C", key_ctrl_right, "Ctrl-Right"},
    {"\x1b[1;5A", key_ctrl_up, "Ctrl-Up"},
    {"\x1b[1;5B", key_ctrl_down, "Ctrl-Down"},
    {"\x1b[1;5H", key_ctrl_home, "Ctrl-Home"},
    {"\x1b[1;5F", key_ctrl_end, "Ctrl-End"},
    {"\x1b[5;5~", key_ctrl_pgup, "Ctrl-PgUp"},
    {"\x1b[6;5~", key_ctrl_pgdn, "Ctrl-PgDn"},
    {"\x1b[1;3A", key_ext + 0x98, "Alt-Up"},
    {"\x1b[1;2A", key_up, "Shift-Up is Up"},
    {"\x1b[3;5~", key_ctrl_del, "Ctrl-Del"},
    // function keys, xterm and tmux
    {"\x1bOP", key_f1, "F1"},
    {"\x1bOQ", key_f1 + 1, "F2"},
    {"\x1bOR", key_f1 + 2, "F3"},
    {"\x1bOS", key_f1 + 3, "F4"},
    {"\x1b[15~", key_f1 + 4, "F5"},
    {"\x1b[17~", key_f1 + 5, "F6"},
    {"\x1b[18~", key_f1 + 6, "F7"},
    {"\x1b[19~", key_f1 + 7, "F8"},
    {"\x1b[20~", key_f1 + 8, "F9"},
    {"\x1b[21~", key_f10, "F10"},
    {"\x1b[23~", key_f11, "F11"},
    {"\x1b[24~", key_f12, "F12"},
    {"\x1b[11~", key_f1, "F1 old xterm"},
    {"\x1b[12~", key_f1 + 1, "F2 old xterm"},
    {"\x1b[13~", key_f1 + 2, "F3 old xterm"},
    {"\x1b[14~", key_f1 + 3, "F4 old xterm"},
    {"\x1b[1;5P", key_ctrl_f1, "Ctrl-F1"},
    {"\x1b[1;5Q", key_ctrl_f1 + 1, "Ctrl-F2"},
    {"\x1b[1;5R", key_ctrl_f1 + 2, "Ctrl-F3"},
    {"\x1b[1;5S", key_ctrl_f1 + 3, "Ctrl-F4"},
    {"\x1bO5Q", key_ctrl_f1 + 1, "Ctrl-F2 older xterm"},
    {"\x1b[15;5~", key_ctrl_f1 + 4, "Ctrl-F5"},
    {"\x1b[18;5~", key_ctrl_f1 + 6, "Ctrl-F7"},
    {"\x1b[19;5~", key_ctrl_f1 + 7, "Ctrl-F8"},
    {"\x1b[21;5~", key_ctrl_f1 + 9, "Ctrl-F10"},
    {"\x1b[15;3~", key_alt_f1 + 4, "Alt-F5"},
    {"\x1b[1;3P", key_alt_f1, "Alt-F1"},
    {"\x1b[1;2P", key_shift_f1, "Shift-F1"},
    {"\x1b[20;2~", key_shift_f1 + 8, "Shift-F9"},
    {"\x1b[24;5~", key_ctrl_f12, "Ctrl-F12"},
    {"\x1b[21;6~", key_ctrl_f1 + 9, "Ctrl-Shift-F10 counts as Ctrl"},
    {"\x1b[Z", key_shift_tab, "Shift-Tab"},
    // Linux console
    {"\x1b[[A", key_f1, "F1 console"},
    {"\x1b[[B", key_f1 + 1, "F2 console"},
    {"\x1b[[C", key_f1 + 2, "F3 console"},
    {"\x1b[[D", key_f1 + 3, "F4 console"},
    {"\x1b[[E", key_f1 + 4, "F5 console"},
    {"\x1b[25~", key_shift_f1 + 2, "Shift-F3 console"},
    {"\x1b[26~", key_shift_f1 + 3, "Shift-F4 console"},
    {"\x1b[28~", key_shift_f1 + 4, "Shift-F5 console"},
    {"\x1b[29~", key_shift_f1 + 5, "Shift-F6 console"},
    {"\x1b[31~", key_shift_f1 + 6, "Shift-F7 console"},
    {"\x1b[34~", key_shift_f1 + 9, "Shift-F10 console"},
    // Alt (meta sends escape)
    {"\x1bx", 301, "Alt-x"},
    {"\x1bX", 301, "Alt-X"},
    {"\x1b" "a", key_ext + 0x1E, "Alt-a"},
    {"\x1b" "1", key_ext + 0x78, "Alt-1"},
    {"\x1b" "0", key_ext + 0x81, "Alt-0"},
    // plain bytes
    {"a", 'a', "letter"},
    {"\r", key_enter, "Enter"},
    {"\x7f", key_backspace, "Backspace as DEL"},
    {"\x08", key_backspace, "Backspace as Ctrl-H"},
    {"\x06", 6, "Ctrl-F"},
    {"\t", key_tab, "Tab"},
    {" ", key_space, "Space"},
    {"\xc3\xa9", 0x82, "e acute in UTF-8"},
    {"\xe2\x95\x94", 0xC9, "double frame corner in UTF-8"},
};

// Decodes pieces in turn, then expires what is left.
std::vector<int> decode(const std::vector<std::string> &pieces) {
    key_decoder d;
    std::vector<int> out;
    for (const auto &p : pieces)
        d.feed(p, out);
    d.expire(out);
    return out;
}

TEST(KeyDecoder, EverySequenceWholeAndSplitAnywhere) {
    for (const auto &c : sequences) {
        std::string s = c.bytes;
        EXPECT_EQ(decode({s}), std::vector<int>{c.key}) << c.what;
        for (size_t cut = 1; cut < s.size(); ++cut)
            EXPECT_EQ(decode({s.substr(0, cut), s.substr(cut)}), std::vector<int>{c.key})
                << c.what << " cut at " << cut;
        std::vector<std::string> bytes;
        for (char b : s)
            bytes.emplace_back(1, b);
        EXPECT_EQ(decode(bytes), std::vector<int>{c.key}) << c.what << " byte by byte";
    }
}

TEST(KeyDecoder, SequencesCompleteWithoutTimeout) {
    // A finished sequence is a key at once; the decoder holds nothing.
    for (const auto &c : sequences) {
        key_decoder d;
        std::vector<int> out;
        d.feed(c.bytes, out);
        EXPECT_EQ(out, std::vector<int>{c.key}) << c.what;
        EXPECT_FALSE(d.pending()) << c.what;
    }
}

TEST(KeyDecoder, AllSequencesInOneRead) {
    std::string all;
    std::vector<int> want;
    for (const auto &c : sequences) {
        all += c.bytes;
        want.push_back(c.key);
    }
    EXPECT_EQ(decode({all}), want);
}

TEST(KeyDecoder, LoneEscIsAKeyOnlyAfterTheWait) {
    key_decoder d;
    std::vector<int> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.expire(out);
    EXPECT_EQ(out, std::vector<int>{key_esc});
    EXPECT_FALSE(d.pending());
    // Esc, a pause, then x: two keys, not Alt-x.
    d.feed("x", out);
    EXPECT_EQ(out, (std::vector<int>{key_esc, 'x'}));
}

TEST(KeyDecoder, CutShortSequencesOnExpiry) {
    struct {
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\x1b[", {key_esc, '['}},
        {"\x1b[1", {key_esc, '[', '1'}},
        {"\x1b[15;", {key_esc, '[', '1', '5', ';'}},
        {"\x1bO", {key_ext + 0x18}}, // Alt-O typed slowly
        {"\x1b\x1b", {key_esc, key_esc}},
        {"\x1b\x1b[A", {key_esc, key_up}},
        {"\x1b\r", {key_esc, key_enter}},
        {"\xc3", {}}, // half a UTF-8 character
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode({c.bytes}), c.keys) << c.bytes.substr(1);
}

TEST(KeyDecoder, UnknownSequencesAreDropped) {
    EXPECT_EQ(decode({"\x1b[99~a"}), std::vector<int>{'a'});
    EXPECT_EQ(decode({"\x1b[?1;2c", "b"}), std::vector<int>{'b'});
    EXPECT_EQ(decode({"\x1bOz" "c"}), std::vector<int>{'c'});
    EXPECT_EQ(decode({"\x1b[[Z" "d"}), std::vector<int>{'d'});
    EXPECT_EQ(decode({"\xe2\x82\xac" "e"}), std::vector<int>{'e'}); // the euro sign
    // A runaway parameter string without its end is noise, not a wait for ever.
    EXPECT_EQ(decode({"\x1b[" + std::string(40, '1'), "\r"}), std::vector<int>{key_enter});
}

TEST(KeyDecoder, MixedStreamSplitEverywhere) {
    const std::string s = "a\x1b[20~\x1b[1;5Q\x1bx\x1b[A\r\xc3\xa9z";
    const std::vector<int> want = {'a', 323, 351, 301, key_up, key_enter, 0x82, 'z'};
    for (size_t i = 1; i < s.size(); ++i)
        for (size_t j = i; j < s.size(); ++j)
            EXPECT_EQ(decode({s.substr(0, i), s.substr(i, j - i), s.substr(j)}), want) << i << "," << j;
}

} // namespace
