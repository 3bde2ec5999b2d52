// Screen and keyboard primitives of the screen toolkit: direct cell writes
// into video memory, the BIOS cursor and scroll services, the viewport in
// which relative operations work, string writers, and keys read through a
// push-back stack. One header for the module: scrnio.cpp and keybuf.cpp
// (the keyboard).
#pragma once

#include "texel.h"

#include <cstdint>
#include <string>

namespace orv {

using texel = pc::texel;
using texsruct = pc::texel;
using texelptr = texel *;
using scrnarray = texel[pc::screen_rows][pc::screen_cols];

struct winstruct;

// The segments of the four pages.
extern const std::uint16_t page_addr[4];

// Slots of the key push-back stack (screen_state.h).
constexpr int key_buffer_slots = 26;

// Video and cursor, absolute coordinates.
std::uint16_t setscrptr(int n);
void setscrmode(int mode);
void setcursor(int top, int bottom);
std::uint8_t wherexabs();
std::uint8_t whereyabs();
void gotoxyabs(int x, int y);
void scrollabs(int n, int x, int y, int x1, int y1, int a);
void putchatrabs(int x, int y, int ch, int a);
void putstratrabs(int x, int y, const char *s, int a, int n);
void getchatrabs(int x, int y, std::uint8_t &ch, std::uint8_t &a);
void getstratrabs(int x, int y, std::string &buf, std::uint8_t &a);

// Viewport-relative.
void ui_window(int x, int y, int x1, int y1);
std::uint8_t ui_textcolor(int a);
void ui_gotoxy(int x, int y);
int ui_wherex();
int ui_wherey();
void scroll(int n);
void putchatr(int x, int y, int ch, int a);
void putstratr(int x, int y, const char *s, int a, int n);
void getstratr(int x, int y, std::string &buf, std::uint8_t &a);
void clear_window(const winstruct *w);

// String writers, viewport-relative; a = 0 keeps the cells' attributes.
void prthz(int x, int y, const char *s, int a, int n);
void prtvt(int x, int y, const char *s, int a, int n);

// Keyboard.
unsigned char getkey(int &k);
int ungetkey(int key);
unsigned char getkeyc();
int lookkey(int &k);
void beep();

// Viewport, attribute and push-back stack back to their start values.
void scrnio_reset();

} // namespace orv
