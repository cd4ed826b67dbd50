/*
 * Fits a 4:3 picture into a window, turns window positions into page pixels through that fit, and
 * paints the arrow pointer into a page-sized picture. Positions and drawing meet in page
 * coordinates, so the arrow is drawn before any scaling to the window. Both pixel formats share
 * one clipping loop and differ only in how they store a pixel.
 */
#include "platform/sdl/sdl_pointer.h"

#include <algorithm>

#include "platform/screen.h"

namespace platform::sdl {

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

// Rounds towards minus infinity where plain division rounds towards zero: -5 / 4 gives q = -1 with
// a remainder, so the result is -2. `b` must not be zero.
int floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

Rect letterbox(int w, int h) {
    Rect box;
    if (w <= 0 || h <= 0) return box;
    // Compares w/h with 4/3 without fractions: 1920 x 1080 gives 5760 >= 4320, so the height fills
    // and the box is 1440 wide at x = 240.
    if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) {
        box.h = h;
        box.w = std::max(1, static_cast<int>(static_cast<int64_t>(h) * 4 / 3));
    } else {
        box.w = w;
        // At least 1, since windowToPage divides by it; a width of 1 would otherwise give 0.
        box.h = std::max(1, static_cast<int>(static_cast<int64_t>(w) * 3 / 4));
    }
    box.x = (w - box.w) / 2;
    box.y = (h - box.h) / 2;
    return box;
}

void windowToPage(int windowX, int windowY, int windowW, int windowH, int& pageX, int& pageY) {
    const Rect box = letterbox(windowW, windowH);
    if (box.w == 0) {
        pageX = pageY = 0;
        return;
    }
    // In a 1920 x 1080 window, x = 960 becomes (960 - 240) * 640 / 1440 = 320.
    pageX = floorDiv(static_cast<int64_t>(windowX - box.x) * ScreenWidth, box.w);
    pageY = floorDiv(static_cast<int64_t>(windowY - box.y) * ScreenHeight, box.h);
    pageX = std::clamp(pageX, 0, ScreenWidth - 1);
    pageY = std::clamp(pageY, 0, ScreenHeight - 1);
}

namespace {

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

void drawPointer(std::vector<uint8_t>& rgb, int x, int y) {
    // paintArrow clips to the page, not to the buffer, so a shorter buffer is left untouched.
    if (rgb.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight * 3) return;
    paintArrow(x, y, [&](size_t pixel, bool white) {
        uint8_t* p = &rgb[pixel * 3];
        p[0] = p[1] = p[2] = white ? 255 : 0;
    });
}

void drawPointer(std::vector<uint32_t>& pixels, int x, int y) {
    if (pixels.size() < static_cast<size_t>(ScreenWidth) * ScreenHeight) return;
    paintArrow(x, y, [&](size_t pixel, bool white) {
        pixels[pixel] = white ? 0xFFFFFFFFu : 0xFF000000u;
    });
}

}  // namespace platform::sdl
