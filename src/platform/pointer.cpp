/*
 * Draws the mouse arrow over a picture of the whole screen; the vector form checks the size, then
 * hands over to the raw one.
 */
#include "platform/pointer.h"

#include "platform/screen.h"

namespace platform {

namespace {

// B = black outline, W = white fill, . = the picture shows through.
constexpr const char* Arrow[PointerHeight] = {
    "B..........",
    "BB.........",
    "BWB........",
    "BWWB.......",
    "BWWWB......",
    "BWWWWB.....",
    "BWWWWWB....",
    "BWWWWWWB...",
    "BWWWWWWWB..",
    "BWWWWWWWWB.",
    "BWWWWWBBBBB",
    "BWWBWWB....",
    "BWB.BWWB...",
    "BB..BWWB...",
    "B....BWWB..",
    ".....BWWB..",
    "......BWWB.",
    ".......BB..",
};

}  // namespace

// The arrow's tip lies at x, y, which may be off the screen; the caller's buffer must hold
// ScreenWidth * ScreenHeight pixels.
void drawPointer(uint8_t* pixels, int bytesPerPixel, int x, int y) {
    for (int row = 0; row < PointerHeight; ++row) {
        const int py = y + row;
        if (py < 0 || py >= ScreenHeight) continue;
        for (int col = 0; col < PointerWidth; ++col) {
            const int px = x + col;
            const char c = Arrow[row][col];
            // Clipping each pixel keeps an arrow at the right edge from running on into the next
            // row.
            if (c == '.' || px < 0 || px >= ScreenWidth) continue;
            const uint8_t value = c == 'W' ? 255 : 0;
            uint8_t* p = &pixels[(static_cast<size_t>(py) * ScreenWidth + px) * bytesPerPixel];
            // Equal channels suit RGB and BGR order alike; a fourth byte stays as it was.
            p[0] = p[1] = p[2] = value;
        }
    }
}

void drawPointer(std::vector<uint8_t>& rgb, int x, int y) {
    if (rgb.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight * 3) return;
    drawPointer(rgb.data(), 3, x, y);
}

}  // namespace platform
