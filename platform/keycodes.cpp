// PC key codes and the names of the key script.
#include "keycodes.h"

#include <array>
#include <cctype>
#include <cstring>

namespace pc {

namespace {

// Scan codes of the letter keys, a to z.
constexpr std::array<unsigned char, 26> letter_scan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A cursor-pad key with the codes it gives under Ctrl and under Alt.
struct pad_key {
    char name[6];
    int code, ctrl, alt;
};
constexpr pad_key pad_keys[] = {
    {"Home", key_home, key_ctrl_home, key_ext + 0x97},
    {"Up", key_up, key_ctrl_up, key_ext + 0x98},
    {"PgUp", key_pgup, key_ctrl_pgup, key_ext + 0x99},
    {"Left", key_left, key_ctrl_left, key_ext + 0x9B},
    {"Right", key_right, key_ctrl_right, key_ext + 0x9D},
    {"End", key_end, key_ctrl_end, key_ext + 0x9F},
    {"Down", key_down, key_ctrl_down, key_ext + 0xA0},
    {"PgDn", key_pgdn, key_ctrl_pgdn, key_ext + 0xA1},
    {"Ins", key_ins, key_ctrl_ins, key_ext + 0xA2},
    {"Del", key_del, key_ctrl_del, key_ext + 0xA3},
};

// Keys named by a word alone.
struct plain_name {
    char name[10];
    int code;
};
constexpr plain_name plain_names[] = {
    {"Enter", key_enter}, {"Esc", key_esc},     {"Tab", key_tab},
    {"BS", key_backspace}, {"Backspace", key_backspace}, {"Space", key_space},
    {"lt", '<'},
};

// Case-blind comparison of a name with a table entry.
bool same_name(std::string_view a, const char *b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "F1".."F12" -> 1..12, else 0.
int function_number(std::string_view s) {
    if (s.size() < 2 || s.size() > 3 || (s[0] != 'F' && s[0] != 'f'))
        return 0;
    int n = 0;
    for (char c : s.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        n = n * 10 + (c - '0');
    }
    return (n >= 1 && n <= 12 && s[1] != '0') ? n : 0;
}

// A base name (no modifier prefix) under modifier m.
std::optional<int> base_key(std::string_view base, key_mod m) {
    if (int n = function_number(base))
        return function_key(n, m);
    for (const auto &p : pad_keys)
        if (same_name(base, p.name))
            return cursor_key_with(p.code, m);
    if (m == mod_shift && same_name(base, "Tab"))
        return key_shift_tab;
    if (m == mod_none)
        for (const auto &p : plain_names)
            if (same_name(base, p.name))
                return p.code;
    if (base.size() == 1 && m == mod_alt)
        return alt_key(static_cast<unsigned char>(base[0]));
    if (base.size() == 1 && m == mod_ctrl && std::isalpha(static_cast<unsigned char>(base[0])))
        return std::tolower(static_cast<unsigned char>(base[0])) - 'a' + 1;
    return std::nullopt;
}

} // namespace

// F1..F10 lie at scan 0x3B.., Shift 0x54.., Ctrl 0x5E.., Alt 0x68..; F11
// and F12 at 0x85.. in pairs per modifier.
int function_key(int n, key_mod m) {
    if (n >= 11) {
        int i = n - 11;
        switch (m) {
        case mod_shift: return key_shift_f11 + i;
        case mod_ctrl: return key_ctrl_f11 + i;
        case mod_alt: return key_alt_f11 + i;
        default: return key_f11 + i;
        }
    }
    switch (m) {
    case mod_shift: return key_shift_f1 + n - 1;
    case mod_ctrl: return key_ctrl_f1 + n - 1;
    case mod_alt: return key_alt_f1 + n - 1;
    default: return key_f1 + n - 1;
    }
}

// Alt-letter gives the letter's scan code; Alt-1..Alt-0, Alt-- and Alt-=
// lie at 0x78..0x83.
std::optional<int> alt_key(unsigned char c) {
    if (std::isalpha(c))
        return key_ext + letter_scan[std::tolower(c) - 'a'];
    if (c >= '1' && c <= '9')
        return key_ext + 0x78 + (c - '1');
    if (c == '0')
        return key_ext + 0x81;
    if (c == '-')
        return key_ext + 0x82;
    if (c == '=')
        return key_ext + 0x83;
    return std::nullopt;
}

// Looks the pad key up and picks its Ctrl or Alt code.
int cursor_key_with(int key, key_mod m) {
    for (const auto &p : pad_keys)
        if (p.code == key)
            return m == mod_ctrl ? p.ctrl : m == mod_alt ? p.alt : p.code;
    return key;
}

// Splits an optional "S-", "C-" or "A-" prefix off and looks the rest up.
std::optional<int> key_by_name(std::string_view name) {
    key_mod m = mod_none;
    if (name.size() > 2 && name[1] == '-') {
        switch (std::toupper(static_cast<unsigned char>(name[0]))) {
        case 'S': m = mod_shift; break;
        case 'C': m = mod_ctrl; break;
        case 'A': m = mod_alt; break;
        default: return std::nullopt;
        }
        name.remove_prefix(2);
    }
    return base_key(name, m);
}

// Tries the named keys first, then prints the character or the number.
std::string key_name(int code) {
    static constexpr char prefix[][3] = {"", "S-", "C-", "A-"};
    for (int m = mod_none; m <= mod_alt; ++m)
        for (int n = 1; n <= 12; ++n)
            if (function_key(n, static_cast<key_mod>(m)) == code)
                return prefix[m] + ("F" + std::to_string(n));
    for (const auto &p : pad_keys) {
        if (code == p.code) return p.name;
        if (code == p.ctrl) return std::string("C-") + p.name;
        if (code == p.alt) return std::string("A-") + p.name;
    }
    for (const auto &p : plain_names)
        if (code == p.code && code != '<' && code != ' ')
            return p.name;
    if (code == key_shift_tab)
        return "S-Tab";
    for (int c = 0; c < 128; ++c)
        if (code > 255 && std::isalnum(c) && !std::isupper(c) && alt_key(c) == code)
            return std::string("A-") + static_cast<char>(c);
    if (code >= 32 && code < 127)
        return std::string(1, static_cast<char>(code));
    if (code >= 1 && code <= 26)
        return std::string("C-") + static_cast<char>('a' + code - 1);
    return "<" + std::to_string(code) + ">";
}

} // namespace pc
