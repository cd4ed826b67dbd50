#include "toolkit/cell_text.h"

#include "platform/charset.h"
#include "platform/screen.h"

namespace toolkit {

namespace {

bool isTransparent(int colour) { return (colour & 0xFF) == 0xFF; }

// One glyph with its top-left pixel at (x, y) of the drawing page.  Ink
// pixels take fg, the other pixels of the glyph's 8-pixel span take bg; a
// transparent part is left as it is.  Whatever would fall off the page is
// skipped, pixel by pixel.
void drawGlyph(unsigned char code, int x, int y, bool inkOn, int ink, bool paperOn, int paper) {
    const uint8_t* rows = &platform::characterSet[code * platform::CharHeight];
    for (int r = 0; r < platform::CharHeight; ++r) {
        int py = y + r;
        if (py < 0 || py >= platform::ScreenHeight) continue;
        uint8_t bits = rows[r];
        for (int c = 0; c < 8; ++c) {
            int px = x + c;
            if (px < 0 || px >= platform::ScreenWidth) continue;
            bool isInk = bits & (0x80 >> c);
            if (isInk ? inkOn : paperOn) platform::drawPagePixel(px, py) = uint8_t(isInk ? ink : paper);
        }
    }
}

}  // namespace

void printTextAtPixel(const std::string& text, int x, int y, int fg, int bg) {
    if ((fg & 0x80) && (bg & 0x80)) return;   // both "off": nothing is drawn
    if (text.empty()) return;
    if (y <= -platform::CharHeight || y >= platform::ScreenHeight) return;   // wholly off the page
    const bool inkOn = !isTransparent(fg), paperOn = !isTransparent(bg);
    const int ink = fg & 15, paper = bg & 15;
    // A line of text runs to the right, so once a glyph starts past the page
    // every further one does too.
    for (size_t i = 0; i < text.size(); ++i) {
        long long gx = x + 8LL * static_cast<long long>(i);
        if (gx >= platform::ScreenWidth) break;
        if (gx + 8 <= 0) continue;
        drawGlyph(static_cast<unsigned char>(text[i]), int(gx), y, inkOn, ink, paperOn, paper);
    }
    platform::touchScreen();
}

void printTextAtCell(const std::string& text, int row, int column, int fg, int bg) {
    // Rows and columns far outside the grid are simply off the page.
    if (row < -1000 || row > 1000 || column < -1000 || column > 1000) return;
    printTextAtPixel(text, platform::CellWidth * (column - 1), platform::CellHeight * (row - 1), fg, bg);
}

}  // namespace toolkit
