// Keyboard input through the push-back stack of key codes.
#include "scrnio.h"

#include "console.h"
#include "keycodes.h"
#include "screen_state.h"

namespace orv {

// The top pushed key, else a key from the console; extended keys return 0
// as the character.
unsigned char getkey(int &k) {
    int key = scr_state.buffer_key[scr_state.buffer_cursor];
    if (scr_state.buffer_cursor > 0) {
        scr_state.buffer_key[scr_state.buffer_cursor] = 0;
        --scr_state.buffer_cursor;
    }
    if (key == 0)
        key = pc::read_key();
    k = key;
    return key < 256 ? static_cast<unsigned char>(key) : 0;
}

// Pushes a key; refused with 0 when 25 keys wait.
int ungetkey(int key) {
    if (scr_state.buffer_cursor >= key_buffer_slots - 1)
        return 0;
    scr_state.buffer_key[++scr_state.buffer_cursor] = static_cast<std::int16_t>(key);
    return key;
}

// Skips extended keys.
unsigned char getkeyc() {
    int k;
    unsigned char c;
    while ((c = getkey(k)) == 0) {
    }
    return c;
}

// The waiting key as the BIOS key word: scan code high, character low.
int lookkey(int &k) {
    int code;
    if (!pc::key_waiting(&code))
        return 0;
    k = code >= pc::key_ext ? (code - pc::key_ext) << 8 : code;
    return 1;
}

void beep() { pc::beep(); }

} // namespace orv
