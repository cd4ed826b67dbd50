// PRINTFNT: proportional text from a font store, drawn on the drawing page
// glyph row by glyph row as styled 16-pixel line segments.  Only ink pixels
// are painted.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/font_file.h"

namespace toolkit {

// Draws `text` with its first glyph's 16 x 16 cell (times `scale`) at
// (x, y) for direction 0.  colourPair and fontSelect may each hold two
// values (low nibble first, high nibble the other), swapped by the escapes
// ESC "|" (colours) and ESC "\" (fonts).  scale 0 or 1 means 1 (and comes
// back as 1); lineMode 0 plain, -1 or >= 1 underlined, <= -2 justified
// spaces of |lineMode| pixels with |direction| of them one pixel wider
// (both then come back as 0); direction 0 right, 1 down, 2 upside down to
// the left, 3 up.  x and y come back unchanged.
// The store is read with every index checked: a glyph the font does not
// hold draws as glyph 1 (or not at all when glyph 1 is missing too), and a
// font identifier or directory value that leads nowhere draws nothing.  A
// font kind other than 168, 174, 204 and 145 ends the program with a fatal
// error once the first glyph is drawn.
void drawFontText(const FontStore& fontStore, const std::string& text, int& x, int& y,
                  int& colourPair, int& fontSelect, int& scale, int& lineMode, int& direction);

// The common case: plain text in one colour, left to right.
void drawFontTextAt(const FontStore& fontStore, const std::string& text, int x, int y,
                    int colourPair, int fontSelect, int scale = 1);

// The styled line: a 16-bit pattern (all ones is solid) used by every later
// drawStyledLine; the most significant bit lands on (x1, y1) of a 16-pixel
// segment.  Pixels whose bit is 0 are left as they are; only the low 4 bits
// of colour count, and pixels off the 640 x 350 page are skipped.
void setLineStyle(uint16_t style);
void drawStyledLine(int x1, int y1, int x2, int y2, int colour);

}  // namespace toolkit
