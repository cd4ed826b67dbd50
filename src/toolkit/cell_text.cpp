#include "toolkit/cell_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/charset.h"
#include "platform/screen.h"
#include "toolkit/pixel_bytes.h"

namespace toolkit {

namespace {

bool isTransparent(int colour) { return (colour & 0xFF) == 0xFF; }

struct Colours {
    bool inkOn, paperOn;
    uint8_t ink, paper;
};

// Pixel row `r` of the glyphs first..end-1 of a line whose first glyph
// starts at x; pixelAt(px) is the attribute byte of column px of the page
// row it lands on.  Ink pixels take the ink, the other pixels of a glyph's 8-pixel span
// the paper; a transparent part is left as it is; columns off the page are
// skipped.
template <typename PixelAt>
void drawRow(const std::string& text, size_t first, size_t end, long long x, int r,
             const Colours& colours, PixelAt pixelAt) {
    for (size_t i = first; i < end; ++i) {
        const long long gx = x + 8LL * static_cast<long long>(i);
        const int c0 = gx < 0 ? int(-gx) : 0;
        const int c1 = gx + 8 > platform::ScreenWidth ? int(platform::ScreenWidth - gx) : 8;
        const unsigned code = static_cast<unsigned char>(text[i]);
        const uint8_t bits = platform::characterSet[code * platform::CharHeight + unsigned(r)];
        for (int c = c0; c < c1; ++c) {
            const bool isInk = bits & (0x80 >> c);
            if (isInk ? colours.inkOn : colours.paperOn)
                pixelAt(int(gx) + c) = isInk ? colours.ink : colours.paper;
        }
    }
}

// The same row where the page row is one run of memory from column `left`:
// glyphs wholly on the page are written eight pixels at once.
void drawRunRow(const std::string& text, size_t first, size_t end, long long x, int r,
                const Colours& colours, uint8_t* run, int left) {
    const auto at = [run, left](int px) -> uint8_t& { return run[px - left]; };
    if constexpr (!EightPixelWords) {
        drawRow(text, first, end, x, r, colours, at);
        return;
    }
    const uint64_t inkRep = everyByte(colours.ink), paperRep = everyByte(colours.paper);
    for (size_t i = first; i < end; ++i) {
        const long long gx = x + 8LL * static_cast<long long>(i);
        if (gx < 0 || gx + 8 > platform::ScreenWidth) {
            drawRow(text, i, i + 1, x, r, colours, at);
            continue;
        }
        const unsigned code = static_cast<unsigned char>(text[i]);
        const uint64_t ink =
            PixelMasks[platform::characterSet[code * platform::CharHeight + unsigned(r)]];
        const uint64_t inkPart = colours.inkOn ? ink : 0, paperPart = colours.paperOn ? ~ink : 0;
        writeMasked8(run + (gx - left), inkPart | paperPart,
                     (inkPart & inkRep) | (paperPart & paperRep));
    }
}

}  // namespace

void printTextAtPixel(const std::string& text, int x, int y, int fg, int bg) {
    if ((fg & 0x80) && (bg & 0x80)) return;   // both "off": nothing is drawn
    if (text.empty()) return;
    if (y <= -platform::CharHeight || y >= platform::ScreenHeight) return;   // wholly off the page
    const Colours colours{!isTransparent(fg), !isTransparent(bg), uint8_t(fg & 15),
                          uint8_t(bg & 15)};
    // The glyphs that reach the page: a line of text runs to the right, so
    // once a glyph starts past the page every further one does too.
    size_t first = 0, end = 0;
    while (first < text.size() && x + 8LL * static_cast<long long>(first) + 8 <= 0) ++first;
    end = first;
    while (end < text.size() && x + 8LL * static_cast<long long>(end) < platform::ScreenWidth) ++end;
    if (first == end) {
        platform::touchScreen();
        return;
    }
    const int left = int(std::max<long long>(x + 8LL * static_cast<long long>(first), 0));
    const int right = int(std::min<long long>(x + 8LL * static_cast<long long>(end),
                                              platform::ScreenWidth)) - 1;
    for (int r = 0; r < platform::CharHeight; ++r) {
        const int py = y + r;
        if (py < 0 || py >= platform::ScreenHeight) continue;
        // A row of the page is one run of video memory unless it crosses
        // the end of the address space, where it wraps.
        uint8_t* const run = &platform::drawPagePixel(left, py);
        if (&platform::drawPagePixel(right, py) - run == right - left) {
            drawRunRow(text, first, end, x, r, colours, run, left);
        } else {
            drawRow(text, first, end, x, r, colours,
                    [py](int px) -> uint8_t& { return platform::drawPagePixel(px, py); });
        }
    }
    platform::touchScreen();
}

void printTextAtCell(const std::string& text, int row, int column, int fg, int bg) {
    // Rows and columns far outside the grid are simply off the page.
    if (row < -1000 || row > 1000 || column < -1000 || column > 1000) return;
    printTextAtPixel(text, platform::CellWidth * (column - 1), platform::CellHeight * (row - 1), fg, bg);
}

}  // namespace toolkit
