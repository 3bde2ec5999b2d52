// One cell of the PC text screen and the screen as a whole.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;
constexpr int screen_cells = screen_cols * screen_rows;

// A screen cell: character code (code page 437) and attribute (high nibble
// background, low nibble foreground, bit 7 blink).
struct texel {
    std::uint8_t ch;
    std::uint8_t attr;
    bool operator==(const texel &) const = default;
};

// A whole screen, row-major; screen images are copies of video memory.
using screen_image = std::array<texel, screen_cells>;
static_assert(sizeof(screen_image) == 4000, "a screen is 4000 bytes, as on the PC");

} // namespace pc
