// EWINDC: text-style windows drawn in graphics mode on the 80 x 25 cell grid,
// and the colour-replacement primitives.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

void drawWindow(int& top, int& left, int& bottom, int& right, int& frameStyle, int& frameFg,
                int& frameBg, int& explode, int& shadow, int& shadowA, int& shadowB,
                int& titleColour, std::string& title);

void splitColourPair(int attribute, int& fg, int& bg);

void recolourCells(int row1, int col1, int row2, int col2, int setA, int setB, int newA, int newB);
void recolourPixels(int x1, int y1, int x2, int y2, int setA, int setB, int newA, int newB);

// Waits for n display-enable intervals (one per scan line).
void waitScanLines(int32_t n);

}  // namespace toolkit
