// The mouse pointer as every backend composites it onto the shown copy of
// the screen (never onto page memory): the classic arrow, tip at the mouse
// position.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

constexpr int PointerWidth = 11;
constexpr int PointerHeight = 18;

// Draws the arrow, tip at (x, y), into a 640 x 350 RGB picture (3 bytes a
// pixel) or RGBA picture (4 bytes a pixel, alpha left alone); what falls
// outside the picture is left out.
void drawPointer(std::vector<uint8_t>& rgb, int x, int y);
void drawPointer(uint8_t* pixels, int bytesPerPixel, int x, int y);
// The same into 640 x 350 pixels of 0xFFRRGGBB.
void drawPointer(std::vector<uint32_t>& pixels, int x, int y);

}  // namespace platform
