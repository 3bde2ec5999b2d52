// Key decoder for xterm, tmux and Linux-console input sequences:
//   CSI n ~ and CSI n ; m ~   Home Ins Del End PgUp PgDn F1..F12 (m modifiers)
//   CSI A..D H F, CSI 1 ; m X  cursor keys, with modifiers
//   CSI 1 ; m P..S, SS3 P..S  F1..F4 (SS3 m P as older xterms send it)
//   SS3 A..D H F               cursor keys in application mode
//   CSI [ A..E                 F1..F5 of the Linux console
//   CSI 25..34 ~               Shift-F3..F10 of the Linux console
//   CSI Z                      Shift-Tab
//   Esc x                      Alt-x (meta sends escape)
// Unknown complete sequences are dropped; UTF-8 characters become their code
// page 437 code when it has one.
#include "keydecode.h"

#include "cp437.h"
#include "keycodes.h"

namespace pc {

namespace {

constexpr char esc = 0x1B;
constexpr size_t max_sequence = 32; // longer "sequences" are noise

// xterm modifier parameter (1 + shift 1, alt 2, ctrl 4) to the PC's choice:
// Ctrl wins over Alt, Alt over Shift.
key_mod modifier(int param) {
    int bits = param > 1 ? param - 1 : 0;
    if (bits & 4) return mod_ctrl;
    if (bits & 2) return mod_alt;
    if (bits & 1) return mod_shift;
    return mod_none;
}

// Key of a cursor letter (A B C D H F) or 0.
int cursor_letter(char f) {
    switch (f) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    case 'H': return key_home;
    case 'F': return key_end;
    default: return 0;
    }
}

// F1..F4 by SS3/CSI letter P Q R S, or 0.
int pf_number(char f) { return (f >= 'P' && f <= 'S') ? f - 'P' + 1 : 0; }

// Key of "CSI n ~" with modifier m, or 0 when n is unknown.
int tilde_key(int n, key_mod m) {
    switch (n) {
    case 1: case 7: return cursor_key_with(key_home, m);
    case 2: return cursor_key_with(key_ins, m);
    case 3: return cursor_key_with(key_del, m);
    case 4: case 8: return cursor_key_with(key_end, m);
    case 5: return cursor_key_with(key_pgup, m);
    case 6: return cursor_key_with(key_pgdn, m);
    case 11: case 12: case 13: case 14: case 15: return function_key(n - 10, m);
    case 17: case 18: case 19: case 20: case 21: return function_key(n - 11, m);
    case 23: case 24: return function_key(n - 12, m);
    case 25: case 26: return function_key(n - 22, mod_shift);
    case 28: case 29: return function_key(n - 23, mod_shift);
    case 31: case 32: case 33: case 34: return function_key(n - 24, mod_shift);
    default: return 0;
    }
}

// Splits "a;b" parameters into up to two numbers (missing ones are 1 for
// the modifier, 0 for the first).
void parse_params(std::string_view p, int &first, int &second) {
    first = 0;
    second = 1;
    size_t semi = p.find(';');
    std::string_view a = p.substr(0, semi);
    for (char c : a)
        if (c >= '0' && c <= '9' && first < 1000) first = first * 10 + (c - '0');
    if (semi != std::string_view::npos) {
        int v = 0;
        for (char c : p.substr(semi + 1))
            if (c >= '0' && c <= '9' && v < 1000) v = v * 10 + (c - '0');
        second = v;
    }
}

} // namespace

// Delete (what most terminals send for Backspace) and Ctrl-H are
// Backspace; NUL is Ctrl-2.
int plain_byte_key(unsigned char b) {
    if (b == 0x7F) return key_backspace;
    if (b == 0) return key_ext + 3;
    return b;
}

// Decodes complete keys from the front of the held bytes until a sequence
// is still open.
void key_decoder::feed(std::string_view bytes, std::vector<int> &out) {
    held_.append(bytes);
    while (!held_.empty() && decode_one(out) == step::done) {
    }
}

// Esc on its own is the Esc key; Esc and one character is Alt with it when
// the PC has such a key; a sequence cut short gives Esc and its bytes.
void key_decoder::expire(std::vector<int> &out) {
    while (!held_.empty()) {
        if (held_[0] != esc) { // an unfinished UTF-8 character
            held_.clear();
            return;
        }
        if (held_.size() == 2) {
            if (auto k = alt_key(static_cast<unsigned char>(held_[1]))) {
                out.push_back(*k);
                held_.clear();
                return;
            }
        }
        out.push_back(key_esc);
        held_.erase(0, 1);
        while (!held_.empty() && held_[0] != esc && decode_one(out) == step::done) {
        }
    }
}

// One key (or one dropped sequence) from the front of held_.
key_decoder::step key_decoder::decode_one(std::vector<int> &out) {
    auto b = static_cast<unsigned char>(held_[0]);
    if (b == esc)
        return decode_esc(out);
    if (b >= 0x80)
        return decode_utf8(out);
    out.push_back(plain_byte_key(b));
    held_.erase(0, 1);
    return step::done;
}

// Esc: the start of CSI or SS3, Alt with a key, or the Esc key itself.
key_decoder::step key_decoder::decode_esc(std::vector<int> &out) {
    if (held_.size() < 2)
        return step::wait;
    char c = held_[1];
    if (c == '[')
        return decode_csi(out);
    if (c == 'O')
        return decode_ss3(out);
    if (auto k = alt_key(static_cast<unsigned char>(c))) {
        out.push_back(*k);
        held_.erase(0, 2);
        return step::done;
    }
    out.push_back(key_esc); // Esc, then the next byte on its own
    held_.erase(0, 1);
    return step::done;
}

// "Esc [" params final; also the Linux console's "Esc [ [ letter".
key_decoder::step key_decoder::decode_csi(std::vector<int> &out) {
    if (held_.size() < 3)
        return step::wait;
    if (held_[2] == '[') {
        if (held_.size() < 4)
            return step::wait;
        char f = held_[3];
        if (f >= 'A' && f <= 'E')
            out.push_back(function_key(f - 'A' + 1, mod_none));
        held_.erase(0, 4);
        return step::done;
    }
    size_t i = 2;
    while (i < held_.size() && static_cast<unsigned char>(held_[i]) >= 0x20 &&
           static_cast<unsigned char>(held_[i]) <= 0x3F)
        ++i;
    if (i == held_.size()) {
        if (held_.size() < max_sequence)
            return step::wait;
        held_.clear();
        return step::done;
    }
    char f = held_[i];
    int n, m;
    parse_params(std::string_view(held_).substr(2, i - 2), n, m);
    int key = 0;
    if (f == '~')
        key = tilde_key(n, modifier(m));
    else if (int k = cursor_letter(f))
        key = cursor_key_with(k, modifier(m));
    else if (int p = pf_number(f))
        key = function_key(p, modifier(m));
    else if (f == 'Z')
        key = key_shift_tab;
    if (key)
        out.push_back(key);
    held_.erase(0, i + 1);
    return step::done;
}

// "Esc O" [modifier digits] final.
key_decoder::step key_decoder::decode_ss3(std::vector<int> &out) {
    size_t i = 2;
    while (i < held_.size() && held_[i] >= '0' && held_[i] <= '9')
        ++i;
    if (i >= held_.size())
        return step::wait;
    int m = 1;
    if (i > 2)
        m = std::stoi(held_.substr(2, std::min<size_t>(i - 2, 3)));
    char f = held_[i];
    int key = 0;
    if (int k = cursor_letter(f))
        key = cursor_key_with(k, modifier(m));
    else if (int p = pf_number(f))
        key = function_key(p, modifier(m));
    if (key)
        out.push_back(key);
    held_.erase(0, i + 1);
    return step::done;
}

// A UTF-8 character: its code page 437 code, or nothing.
key_decoder::step key_decoder::decode_utf8(std::vector<int> &out) {
    auto b = static_cast<unsigned char>(held_[0]);
    size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (len == 1 || b >= 0xF8) { // a stray continuation or invalid byte
        held_.erase(0, 1);
        return step::done;
    }
    for (size_t i = 1; i < len && i < held_.size(); ++i)
        if ((static_cast<unsigned char>(held_[i]) & 0xC0) != 0x80) {
            held_.erase(0, i);
            return step::done;
        }
    if (held_.size() < len)
        return step::wait;
    char32_t u = b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i)
        u = (u << 6) | (static_cast<unsigned char>(held_[i]) & 0x3F);
    if (auto c = unicode_to_cp437(u))
        out.push_back(*c);
    held_.erase(0, len);
    return step::done;
}

} // namespace pc
