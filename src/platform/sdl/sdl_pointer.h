// The mouse pointer and the geometry of the desktop picture: the 640 x 350
// page shown in the largest 4:3 rectangle of the window, black bars around it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

constexpr int PointerWidth = 11;
constexpr int PointerHeight = 18;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a w x h area.
Rect letterbox(int w, int h);

// A window position (in the same units as windowW x windowH) as a page
// pixel: through the letterbox, clamped to the page (the bars map to its edge).
void windowToPage(int windowX, int windowY, int windowW, int windowH, int& pageX, int& pageY);

// Draws the classic arrow, tip at (x, y), into a 640 x 350 RGB picture;
// what falls outside the picture is left out.
void drawPointer(std::vector<uint8_t>& rgb, int x, int y);
// The same into 640 x 350 pixels of 0xFFRRGGBB.
void drawPointer(std::vector<uint32_t>& pixels, int x, int y);

}  // namespace platform::sdl
