// Fixed-width text in graphics mode with the adapter's character set,
// written straight into the drawing page.
#pragma once

#include <string>

namespace toolkit {

// Colours: only the low 4 bits count; a value whose low byte is 255 (-1)
// leaves that part (ink or glyph background) as it is; when both have bit 7
// of their low byte set nothing is drawn.
void printTextAtCell(const std::string& text, int row, int column, int fg, int bg);
void printTextAtPixel(const std::string& text, int x, int y, int fg, int bg);

}  // namespace toolkit
