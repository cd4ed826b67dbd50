#include "host/pointer.h"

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

// Calls paint(pixel number, white) for each pixel of the arrow with its tip
// at (x, y) that falls inside the page.
template <typename Paint>
void paintArrow(int x, int y, Paint paint) {
    for (int row = 0; row < PointerHeight; ++row) {
        const int py = y + row;
        if (py < 0 || py >= ScreenHeight) continue;
        for (int col = 0; col < PointerWidth; ++col) {
            const int px = x + col;
            const char c = Arrow[row][col];
            if (c == '.' || px < 0 || px >= ScreenWidth) continue;
            paint(static_cast<size_t>(py) * ScreenWidth + px, c == 'W');
        }
    }
}

}  // namespace

void drawPointer(uint8_t* pixels, int bytesPerPixel, int x, int y) {
    paintArrow(x, y, [&](size_t pixel, bool white) {
        uint8_t* p = &pixels[pixel * bytesPerPixel];
        p[0] = p[1] = p[2] = white ? 255 : 0;
    });
}

void drawPointer(std::vector<uint8_t>& rgb, int x, int y) {
    if (rgb.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight * 3) return;
    drawPointer(rgb.data(), 3, x, y);
}

void drawPointer(std::vector<uint32_t>& pixels, int x, int y) {
    if (pixels.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight) return;
    paintArrow(x, y, [&](size_t pixel, bool white) {
        pixels[pixel] = white ? 0xFFFFFFFFu : 0xFF000000u;
    });
}

}  // namespace platform
