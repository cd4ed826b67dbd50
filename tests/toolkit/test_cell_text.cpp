// Fixed-width text written straight into the drawing page.
#include <gtest/gtest.h>

#include <algorithm>

#include "page_fixture.h"
#include "toolkit/cell_text.h"

using toolkit::printTextAtCell;
using toolkit::printTextAtPixel;

namespace toolkittest {
namespace {

bool glyphInk(unsigned char code, int row, int column) {
    return platform::characterSet[code * platform::CharHeight + row] & (0x80 >> column);
}

class CellText : public PageTest {};

// What ink and glyph background become over a page of colour 6.
struct ColourCase {
    int fg, bg;
    int ink, paper;   // expected pixel colours
};

TEST_F(CellText, ColoursAndTransparency) {
    const ColourCase cases[] = {
        {-1, 4, 6, 4},      // cut-out letters: the background only
        {15, -1, 15, 6},    // only the ink
        {-1, -1, 6, 6},     // nothing
        {1, 16, 1, 0},      // only the low 4 bits count
        {130, 132, 6, 6},   // both have bit 7 set: nothing, though neither is 255
        {132, 3, 4, 3},     // bit 7 on one side only: drawn, in colour 4
        {511, 2, 6, 2},     // low byte 255 is transparent whatever the high byte
        {28, 5, 12, 5},     // a blinking foreground draws its low 4 bits
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "fg " << c.fg << " bg " << c.bg);
        fillPage(6);
        printTextAtCell("A", 3, 5, c.fg, c.bg);
        EXPECT_TRUE(textCellShows(3, 5, 'A', c.ink, c.paper));
        EXPECT_TRUE(cellsAre(3, 6, 3, 6, 6));   // the next cell stays as it was
    }
}

TEST_F(CellText, CellPositionsAndDrawingPage) {
    printTextAtCell("Hi", 2, 3, 14, 1);
    EXPECT_TRUE(textCellShows(2, 3, 'H', 14, 1));   // x 16..23, y 14..27
    EXPECT_TRUE(textCellShows(2, 4, 'i', 14, 1));
    EXPECT_TRUE(cellsAre(1, 1, 1, 80, 0));
    EXPECT_TRUE(cellsAre(2, 1, 2, 2, 0));
    EXPECT_TRUE(cellsAre(2, 5, 2, 80, 0));

    // Drawing on page 1 leaves page 0 alone.
    std::vector<uint8_t> before = copyOfPage(0);
    platform::setDrawPage(32768);
    printTextAtCell("X", 25, 80, 15, 4);
    EXPECT_EQ(copyOfPage(0), before);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(pixel(632 + c, 336 + r, 1), glyphInk('X', r, c) ? 15 : 4);
}

// x 263 is bit 7 of its byte: the glyph spans two bytes, and the pixels of
// those bytes outside its 8-pixel span keep their colour.
TEST_F(CellText, UnalignedTextLeavesPixelsOutsideItsSpan) {
    fillPage(6);
    printTextAtPixel("AB", 263, 94, 9, 1);
    for (int r = 0; r < 14; ++r) {
        for (int x = 256; x < 288; ++x) {
            int want = 6;
            if (x >= 263 && x < 279) {
                int i = (x - 263) / 8;
                want = glyphInk("AB"[i], r, (x - 263) % 8) ? 9 : 1;
            }
            ASSERT_EQ(pixel(x, 94 + r), want) << "x " << x << " row " << r;
        }
    }
    EXPECT_EQ(pixel(263, 93), 6);
    EXPECT_EQ(pixel(263, 108), 6);
}

// The boat-fact lines lie 13 pixels apart, so each overlaps the one before by
// one pixel row; the later line wins that row.
TEST_F(CellText, LaterLineReplacesTheOverlappingRow) {
    const std::string full(3, char(219));   // ink in every row
    printTextAtPixel(full, 263, 94, 9, 1);
    printTextAtPixel("   ", 263, 107, 9, 1);   // no ink: all glyph background
    for (int x = 263; x < 263 + 24; ++x) {
        EXPECT_EQ(pixel(x, 106), 9);
        EXPECT_EQ(pixel(x, 107), 1);
    }
}

TEST_F(CellText, EmptyTextDrawsNothing) {
    fillPage(3);
    printTextAtCell("", 5, 5, 15, 1);
    printTextAtPixel("", 100, 100, 15, 1);
    EXPECT_TRUE(cellsAre(1, 1, 25, 80, 3));
}

// Whatever the position, only pixels of the page itself are written: nothing
// wraps to the next pixel row, the other page or elsewhere in video memory.
TEST_F(CellText, TextIsClippedAtThePageEdges) {
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {
        {"right edge, unaligned", 636, 20},  {"left edge", -4, 20},  {"top edge", 40, -5},
        {"bottom edge", 40, 343},            {"below the page", 40, 350}, {"far off", -100000, 100000},
        {"far right", 100000, 10},
    };
    const std::string text = "AB" + std::string(1, char(219));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::setGraphicsMode();
        printTextAtPixel(text, c.x, c.y, 15, 2);
        for (int y = 0; y < platform::ScreenHeight; ++y) {
            for (int x = 0; x < platform::ScreenWidth; ++x) {
                int want = 0;
                long dx = long(x) - c.x, dy = long(y) - c.y;
                if (dx >= 0 && dx < 24 && dy >= 0 && dy < 14)
                    want = glyphInk(text[size_t(dx / 8)], int(dy), int(dx % 8)) ? 15 : 2;
                ASSERT_EQ(pixel(x, y), want) << "pixel (" << x << ", " << y << ")";
            }
        }
        const std::vector<uint8_t>& vram = platform::screen().vram;
        size_t page0 = size_t(platform::ScreenWidth) * platform::ScreenHeight;
        ASSERT_TRUE(std::all_of(vram.begin() + long(page0), vram.end(), [](uint8_t v) { return v == 0; }));
    }
    // Rows outside 1..25 are off the page.
    platform::setGraphicsMode();
    printTextAtCell("A", 26, 1, 15, 2);
    printTextAtCell("A", 0, 1, 15, 2);
    printTextAtCell("A", 1, 81, 15, 2);
    EXPECT_TRUE(std::all_of(platform::screen().vram.begin(), platform::screen().vram.end(),
                            [](uint8_t v) { return v == 0; }));
}

// A drawing page near the end of video memory: a row that crosses the end
// of the address space goes on at its start, as the adapter's counter does.
TEST_F(CellText, ARowAcrossTheEndOfVideoMemoryWraps) {
    platform::setDrawPage(65536 - 40);   // row 0 wraps after its 40th byte
    const std::string text = "AB" + std::string(1, char(219));
    printTextAtPixel(text, 313, 0, 15, 2);   // x 313..336 crosses x 320
    for (int r = 0; r < 14; ++r)
        for (int dx = 0; dx < 24; ++dx)
            ASSERT_EQ(platform::drawPagePixel(313 + dx, r),
                      glyphInk(text[size_t(dx / 8)], r, dx % 8) ? 15 : 2)
                << "x " << 313 + dx << " row " << r;
    // Row 0's part from x 320 on lands at byte address 0, the top left of
    // page 0: the block's last column at x 336 is page 0's pixel (16, 0).
    EXPECT_EQ(pixel(16, 0), 15);
    EXPECT_EQ(pixel(17, 0), 0);
}

}  // namespace
}  // namespace toolkittest
