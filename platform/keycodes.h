// PC key codes: an ordinary key is its character code (1 to 255), an
// extended key is 256 plus its keyboard scan code. The named-key table maps
// the names of the key script (F9, C-F2, A-x, Up, lt ...) to codes and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc {

constexpr int key_ext = 256; // added to a scan code

enum key_code : int {
    key_backspace = 8,
    key_tab = 9,
    key_enter = 13,
    key_esc = 27,
    key_space = 32,
    key_shift_tab = key_ext + 0x0F,
    key_f1 = key_ext + 0x3B, // F1..F10 are consecutive
    key_f10 = key_ext + 0x44,
    key_home = key_ext + 0x47,
    key_up = key_ext + 0x48,
    key_pgup = key_ext + 0x49,
    key_left = key_ext + 0x4B,
    key_right = key_ext + 0x4D,
    key_end = key_ext + 0x4F,
    key_down = key_ext + 0x50,
    key_pgdn = key_ext + 0x51,
    key_ins = key_ext + 0x52,
    key_del = key_ext + 0x53,
    key_shift_f1 = key_ext + 0x54, // Shift-F1..F10
    key_ctrl_f1 = key_ext + 0x5E,  // Ctrl-F1..F10
    key_alt_f1 = key_ext + 0x68,   // Alt-F1..F10
    key_ctrl_left = key_ext + 0x73,
    key_ctrl_right = key_ext + 0x74,
    key_ctrl_end = key_ext + 0x75,
    key_ctrl_pgdn = key_ext + 0x76,
    key_ctrl_home = key_ext + 0x77,
    key_ctrl_pgup = key_ext + 0x84,
    key_f11 = key_ext + 0x85,
    key_f12 = key_ext + 0x86,
    key_shift_f11 = key_ext + 0x87,
    key_shift_f12 = key_ext + 0x88,
    key_ctrl_f11 = key_ext + 0x89,
    key_ctrl_f12 = key_ext + 0x8A,
    key_alt_f11 = key_ext + 0x8B,
    key_alt_f12 = key_ext + 0x8C,
    key_ctrl_up = key_ext + 0x8D,
    key_ctrl_down = key_ext + 0x91,
    key_ctrl_ins = key_ext + 0x92,
    key_ctrl_del = key_ext + 0x93,
};

// Function key n (1..12) with no modifier, Shift, Ctrl or Alt.
enum key_mod { mod_none, mod_shift, mod_ctrl, mod_alt };
int function_key(int n, key_mod m);

// Alt with a letter, digit, '-' or '='; nullopt for any other character.
std::optional<int> alt_key(unsigned char c);

// The cursor-pad key (Up, Home, Del ...) with Ctrl or Alt; Shift and no
// modifier give the key itself, as the PC does.
int cursor_key_with(int key, key_mod m);

// The key code of a key-script name such as "F9", "C-F2", "A-x", "Up",
// "lt"; names are compared without regard to case. nullopt when unknown.
std::optional<int> key_by_name(std::string_view name);

// A readable name for a key code ("F9", "A-X", "a", "<27>" ...), for
// messages and tests.
std::string key_name(int code);

} // namespace pc
