// The pop-up window stack: framed, titled windows that save the screen
// area they cover when they open and put it back when they go. The active
// window's inside is the viewport.
#pragma once

#include "scrnio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum windowtype : std::int16_t { overlap = 0, psuedo = 1, vtpt = 2 };

struct colorpak_struct {
    std::uint8_t boxtype, brdatr, wndatr, titatr, fldatr, prmptatr;
    bool operator==(const colorpak_struct &) const = default;
};
using colorpak = colorpak_struct;

constexpr size_t window_name_max = 41;

struct winstruct {
    std::string name;            // at most 41 characters
    texel arrowbuff[2] = {};
    std::vector<texel> picptr;   // saved area, xw x yh cells; empty for psuedo
    winstruct *under = nullptr;  // towards the base
    winstruct *over = nullptr;   // towards the top
    winstruct *prev = nullptr;   // active when this one opened
    std::uint16_t brdatr = 0, wndatr = 0, titatr = 0, fldatr = 0, prmptatr = 0;
    std::int8_t xul = 0, yul = 0;
    std::uint8_t xw = 0, yh = 0;
    std::uint8_t xsave = 0, ysave = 0;
    std::uint8_t xarr = 0, yarr = 0;
    windowtype wtype = overlap;
    std::uint8_t boxtype = 0;
};
using window_packet = winstruct;
using wptr = winstruct *;

// The colour packs' first values (the packs themselves are in
// screen_state.h).
constexpr colorpak first_invcolors{1, 0x70, 0x70, 0x70, 0x07, 0x70};
constexpr colorpak first_monocolors{1, 0x0F, 0x0F, 0x0F, 0x70, 0x07};
constexpr colorpak first_errcolors{1, 0x4F, 0x4F, 0x4F, 0x0F, 0x4F};
constexpr colorpak first_tccolors{1, 0x1E, 0x1E, 0x1E, 0x70, 0x1E};
constexpr colorpak first_inputcolors{1, 0x30, 0x30, 0x74, 0x07, 0x07};
constexpr colorpak first_defcolors{1, 0x0A, 0x0A, 0x0A, 0x28, 0x0A};
constexpr colorpak first_wrncolors{1, 0x4F, 0x4F, 0x4F, 0x0F, 0x4F};
constexpr colorpak first_msgcolors{1, 0x79, 0x79, 0x79, 0x1F, 0x79};
constexpr colorpak first_watchcolors{1, 0x17, 0x17, 0x17, 0x70, 0x17};

int initwindows();
int popupwindow(int x, int y, int wd, int ht, const char *title, windowtype wtype, const colorpak *cp,
                wptr &w);
int selectwindow(wptr w);
int rmvwindow(wptr &w);
void box(int x, int y, int wd, int ht, int type, int a);
void centerstr(int xl, int y, int xr, const char *s, int a);
void swapvram(wptr w, std::vector<texel> &buf);
int movewindow(int dx, int dy, wptr &w);
int makestat(const char *s, int a);
int rmvstat();

// Frees every window, base included, and gives the colour packs their
// first values: the state before initwindows (tests, a fresh start).
void resetwindows();

} // namespace orv
