// Key names of the key script and the PC key codes the environment binds.
#include "keycodes.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

TEST(KeyNames, TheBoundKeysByName) {
    struct {
        const char *name;
        int code;
    } cases[] = {
        {"BS", 8},        {"Backspace", 8}, {"Enter", 13},     {"Esc", 27},     {"Space", 32},
        {"C-f", 6},       {"A-x", 301},     {"A-X", 301},      {"F2", 316},     {"F3", 317},
        {"F4", 318},      {"F6", 320},      {"F7", 321},       {"F8", 322},     {"F9", 323},
        {"F10", 324},     {"C-F1", 350},    {"C-F2", 351},     {"C-F3", 352},   {"C-F4", 353},
        {"C-F7", 356},    {"C-F8", 357},    {"C-F10", 359},    {"A-F5", 364},   {"Home", 327},
        {"Up", 328},      {"PgUp", 329},    {"Left", 331},     {"Right", 333},  {"End", 335},
        {"Down", 336},    {"PgDn", 337},    {"lt", '<'},       {"esc", 27},     {"f9", 323},
        {"c-f2", 351},    {"F1", 315},      {"F11", 389},      {"F12", 390},    {"S-F1", 340},
        {"Ins", 338},     {"Del", 339},     {"S-Tab", 271},    {"Tab", 9},      {"C-Left", 371},
        {"A-1", 376},     {"A-0", 385},     {"A--", 386},      {"A-=", 387},    {"C-z", 26},
    };
    for (const auto &c : cases)
        EXPECT_EQ(key_by_name(c.name), c.code) << c.name;
}

TEST(KeyNames, UnknownNames) {
    for (const char *n : {"", "F0", "F13", "F01", "Foo", "X-F1", "C-", "A-!", "C-1", "S-a", "gt", "Enter "})
        EXPECT_EQ(key_by_name(n), std::nullopt) << n;
}

TEST(KeyNames, NamesReadBackAsTheirCodes) {
    // Every code with a name gives a name that looks it up again.
    for (int code = 1; code < 512; ++code) {
        std::string n = key_name(code);
        if (n.size() > 1 && n[0] != '<') {
            EXPECT_EQ(key_by_name(n), code) << n;
        }
    }
    EXPECT_EQ(key_name(323), "F9");
    EXPECT_EQ(key_name(301), "A-x");
    EXPECT_EQ(key_name('q'), "q");
}

} // namespace
