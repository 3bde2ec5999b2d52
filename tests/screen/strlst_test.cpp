// String lists: splitting menu texts at "/", element lengths, appending,
// lookup and freeing.
#include "strlst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orv;

namespace {

// The texts and keys of a list, in order.
std::vector<std::string> texts(strlist l) {
    std::vector<std::string> v;
    for (strlist n = l ? l->hn.first : nullptr; n; n = n->dn.next)
        v.push_back(n->dn.elem.data);
    return v;
}

std::vector<int> keys_of(strlist l) {
    std::vector<int> v;
    for (strlist n = l ? l->hn.first : nullptr; n; n = n->dn.next)
        v.push_back(n->dn.elem.key);
    return v;
}

TEST(StringList, StolSplitsAtSlashes) {
    struct {
        const char *text;
        std::vector<std::string> items;
        int maxlen;
    } cases[] = {
        {"a/b/", {"a", "b"}, 1},
        {"a//b", {"a", "", "b"}, 1},
        {"", {}, 0},
        {"/", {""}, 0},
        {"/x", {"", "x"}, 1},
        {"one", {"one"}, 3},
        {"File/Variables/Settings/Display/Watch", {"File", "Variables", "Settings", "Display", "Watch"}, 9},
        {"Add watch/Del watch", {"Add watch", "Del watch"}, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        strlist l = stol(c.text, 0);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(texts(l), c.items);
        EXPECT_EQ(lenstrlst(l), static_cast<int>(c.items.size()));
        EXPECT_EQ(maxstrelem(l), c.maxlen);
        std::vector<int> k;
        for (size_t i = 1; i <= c.items.size(); ++i)
            k.push_back(static_cast<int>(i));
        EXPECT_EQ(keys_of(l), k);
        EXPECT_EQ(l->hn.first == nullptr, c.items.empty());
        if (!c.items.empty()) {
            EXPECT_EQ(l->hn.last->dn.next, nullptr);
        }
        EXPECT_EQ(freestrlst(l), 1);
        EXPECT_EQ(l, nullptr);
    }
}

// Menus are built from string literals, which live in read-only memory:
// stol reads its text and never writes into it.
TEST(StringList, StolLeavesItsTextAlone) {
    static const char literal[] = "Load     /Os shell /Reset    /Go       /Quit     ";
    strlist l = stol(literal, 0);
    EXPECT_EQ(std::string(literal), "Load     /Os shell /Reset    /Go       /Quit     ");
    EXPECT_EQ(texts(l), (std::vector<std::string>{"Load     ", "Os shell ", "Reset    ", "Go       ", "Quit     "}));
    freestrlst(l);
    const std::string text = "a/b";
    l = stol(text.c_str(), 0);
    EXPECT_EQ(text, "a/b");
    freestrlst(l);
}

// Element lengths run past 255: a long element is measured as it is, so
// the menu layout can refuse it.
TEST(StringList, ElementsKeepTheirLength) {
    strelem e = makestrelem("abc", 0, 7);
    EXPECT_EQ(e.key, 7);
    EXPECT_EQ(e.len, 3);
    EXPECT_EQ(e.dimlen, 3);
    EXPECT_EQ(e.data, "abc");
    e = makestrelem("abcdef", 4, 1);
    EXPECT_EQ(e.data, "abcd");
    EXPECT_EQ(e.len, 4);
    EXPECT_EQ(e.dimlen, 4);
    e = makestrelem("ab", 10, 1);
    EXPECT_EQ(e.data, "ab");
    EXPECT_EQ(e.len, 2);
    EXPECT_EQ(e.dimlen, 10);
    std::string wide(300, 'w');
    strlist l = stol(("x/" + wide).c_str(), 0);
    EXPECT_EQ(maxstrelem(l), 300);
    freestrlst(l);
    EXPECT_EQ(cmpstrelem(makestrelem("Go", 0, 1), "Go"), 1);
    EXPECT_EQ(cmpstrelem(makestrelem("Go", 0, 1), "go"), 0);
    delstrelem(e);
    EXPECT_EQ(e.data, "");
}

TEST(StringList, AppendCreatesTheHeaderAndTracksTheWidest) {
    strlist l = nullptr;
    EXPECT_EQ(appendstrlst("ab", 0, 5, l), 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(appendstrlst("abcd", 0, 6, l), 1);
    EXPECT_EQ(appendstrlst("", 0, 7, l), 1);
    EXPECT_EQ(lenstrlst(l), 3);
    EXPECT_EQ(maxstrelem(l), 4);
    EXPECT_EQ(keys_of(l), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(getstrptr(2, l)->dn.elem.data, "abcd");
    EXPECT_EQ(getstrptr(0, l)->dn.elem.data, "ab");
    EXPECT_EQ(getstrptr(-3, l)->dn.elem.data, "ab");
    EXPECT_EQ(getstrptr(3, l)->dn.elem.data, "");
    EXPECT_EQ(getstrptr(4, l), nullptr);
    freestrlst(l);
    EXPECT_EQ(freestrlst(l), 0);
    EXPECT_EQ(lenstrlst(nullptr), 0);
    EXPECT_EQ(getstrptr(1, nullptr), nullptr);
}

} // namespace
