// Draws the default icon at compile time: a rounded slate tile with a light clipboard sheet and
// its clip, so no image file is read at run time.
#include "app/window_icon.h"

#include <array>

namespace tavrinel::app {
namespace {

constexpr size_t kPixels = size_t{kWindowIconSize} * kWindowIconSize;

struct Colour {
    uint8_t r, g, b, a;
};

// Bounds are inclusive. The point is clamped into the rectangle shrunk by radius and must lie
// within radius of that clamped point, which trims only the corners: for the tile (1, 1, 30, 30,
// 6), the point (1, 1) clamps to (7, 7) and 72 > 36, so it is clear, while (7, 1) is exactly 6
// away and counts as inside.
constexpr bool inside_rounded(int x, int y, int left, int top, int right, int bottom, int radius) {
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const int cx = x < left + radius ? left + radius : (x > right - radius ? right - radius : x);
    const int cy = y < top + radius ? top + radius : (y > bottom - radius ? bottom - radius : y);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

constexpr Colour pixel_at(int x, int y) {
    constexpr Colour kClear{0, 0, 0, 0};
    constexpr Colour kTile{46, 64, 87, 255};
    constexpr Colour kSheet{236, 241, 247, 255};
    constexpr Colour kClip{120, 170, 230, 255};
    constexpr Colour kLine{150, 164, 182, 255};
    // Shapes are tested from the outside in: outside the tile is transparent, and the clip is
    // tested before the sheet because the two overlap on rows 7 to 9.
    if (!inside_rounded(x, y, 1, 1, 30, 30, 6))
        return kClear;
    if (inside_rounded(x, y, 12, 4, 19, 9, 2))
        return kClip;
    if (inside_rounded(x, y, 8, 7, 23, 27, 2)) {
        // Three text lines on rows 13, 17 and 21, running from x 11 to x 20, with the last one
        // stopping at 17.
        const bool text_row =
            (y == 13 || y == 17 || y == 21) && x >= 11 && x <= (y == 21 ? 17 : 20);
        return text_row ? kLine : kSheet;
    }
    return kTile;
}

constexpr std::array<uint8_t, kPixels * 4> draw_icon() {
    std::array<uint8_t, kPixels * 4> rgba{};
    for (int y = 0; y < static_cast<int>(kWindowIconSize); ++y) {
        for (int x = 0; x < static_cast<int>(kWindowIconSize); ++x) {
            const Colour c = pixel_at(x, y);
            // Pixels are stored row by row, four bytes each, in R, G, B, A order.
            const size_t at =
                (static_cast<size_t>(y) * kWindowIconSize + static_cast<size_t>(x)) * 4;
            rgba[at] = c.r;
            rgba[at + 1] = c.g;
            rgba[at + 2] = c.b;
            rgba[at + 3] = c.a;
        }
    }
    return rgba;
}

// Evaluated at compile time; the assertion pins the size at 32 by 32 pixels of 4 bytes each.
constexpr std::array<uint8_t, kPixels* 4> kIconPixels = draw_icon();
static_assert(kIconPixels.size() == 4096);

}  // namespace

WindowIcon default_window_icon() {
    return WindowIcon{kWindowIconSize, kWindowIconSize, kIconPixels};
}

}  // namespace tavrinel::app
