// The drawing primitives of the emulated EGA screen: boxes, flood fill,
// sprite blocks and the framed box of the drawing page.  Most cases compare
// the whole of video memory with what should be there, so a stray write
// anywhere (on the page, the other page or the memory between) shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

using namespace platform;

namespace {

constexpr int PageArea = ScreenWidth * ScreenHeight;

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenState();
        setGraphicsMode();
        // Every byte of video memory gets a value; page 0 a colour pattern.
        for (uint32_t i = 0; i < VideoPixels; ++i) screen().vram[i] = static_cast<uint8_t>((i * 37 + i / 611) & 15);
        expected = screen().vram;
    }

    static uint8_t& pixel(int x, int y) { return pagePixels(0)[y * ScreenWidth + x]; }
    uint8_t& want(int x, int y) { return expected[static_cast<size_t>(y) * ScreenWidth + x]; }
    uint8_t& wantOnPage1(int x, int y) {
        return expected[32768u * 8 + static_cast<size_t>(y) * ScreenWidth + x];
    }

    void paintPage(uint8_t colour) {
        std::fill(pagePixels(0), pagePixels(0) + PageArea, colour);
        std::fill(expected.begin(), expected.begin() + PageArea, colour);
    }

    // Checks all of video memory against `expected`, reporting the first difference.
    void expectVram() {
        const std::vector<uint8_t>& vram = screen().vram;
        for (size_t i = 0; i < vram.size(); ++i) {
            if (vram[i] != expected[i]) {
                ADD_FAILURE() << "pixel index " << i << " (x " << i % 640 << ", y " << i / 640
                              << " from page 0) is " << int(vram[i]) << ", expected "
                              << int(expected[i]);
                return;
            }
        }
    }

    std::vector<uint8_t> expected;
};

// --- boxes ----------------------------------------------------------------------

TEST_F(DrawTest, BoxesAreInclusiveWithCornersInAnyOrder) {
    struct Case { int x1, y1, x2, y2; bool filled; };
    const Case cases[] = {{10, 20, 50, 40, true}, {50, 40, 10, 20, true}, {50, 20, 10, 40, false},
                          {3, 3, 3, 3, false},    {0, 0, 639, 349, false}, {7, 100, 7, 300, true}};
    for (const Case& c : cases) {
        SetUp();
        drawBox(c.x1, c.y1, c.x2, c.y2, 20, c.filled);   // colour 20 means 4
        const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2);
        const int t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (c.filled || x == l || x == r || y == t || y == b) want(x, y) = 4;
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        expectVram();
    }
}

TEST_F(DrawTest, BoxesAreClippedToPageZero) {
    drawBox(-100, -100, 100000, 100000, 2, false);   // every edge off the page
    expectVram();

    drawBox(-5, 340, 20, 400, 3, false);   // only the top and right edges show
    for (int x = 0; x <= 20; ++x) want(x, 340) = 3;
    for (int y = 340; y <= 349; ++y) want(20, y) = 3;
    expectVram();

    drawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 6, true);
    std::fill(expected.begin(), expected.begin() + PageArea, 6);
    expectVram();

    drawBox(640, 0, 700, 349, 1, true);
    drawBox(0, -10, 639, -1, 1, true);
    expectVram();
}

// --- flood fill -------------------------------------------------------------------

TEST_F(DrawTest, FloodFillStaysInsideAClosedShape) {
    paintPage(0);
    drawBox(100, 100, 200, 150, 4, false);
    // A missing corner does not let a 4-connected fill out.
    pixel(100, 100) = 0;
    // Pixels of the paint colour and others inside are painted through.
    drawBox(120, 101, 120, 149, 2, true);
    pixel(150, 120) = 7;
    expected = screen().vram;
    floodFill(160, 130, 2, 4);
    for (int y = 101; y <= 149; ++y)
        for (int x = 101; x <= 199; ++x) want(x, y) = 2;
    expectVram();
    // The same shape filled again is painted whole again: no mark of the
    // first fill is left to stop the second.
    floodFill(110, 140, 9, 4);
    for (int y = 101; y <= 149; ++y)
        for (int x = 101; x <= 199; ++x) want(x, y) = 9;
    expectVram();
}

TEST_F(DrawTest, FloodFillThroughAGapFillsAroundTheShape) {
    paintPage(1);
    drawBox(100, 100, 200, 150, 4, false);
    pixel(200, 125) = 1;   // the gap
    expected = screen().vram;
    floodFill(150, 125, 14, 4);
    for (int i = 0; i < PageArea; ++i)
        if (expected[i] != 4) expected[i] = 14;
    expectVram();
}

TEST_F(DrawTest, FloodFillFollowsAWindingChannel) {
    // A comb of walls whose only way through runs up and down around each
    // tooth: a fill that only looked along rows would stop early.
    paintPage(0);
    for (int x = 10; x < 630; x += 20) {
        if ((x / 20) % 2) drawBox(x, 0, x, 340, 5, true);
        else drawBox(x, 9, x, 349, 5, true);
    }
    expected = screen().vram;
    floodFill(0, 0, 3, 5);
    for (int i = 0; i < PageArea; ++i)
        if (expected[i] != 5) expected[i] = 3;
    expectVram();
}

TEST_F(DrawTest, FloodFillEndsWhenPaintEqualsBorder) {
    paintPage(0);
    drawBox(10, 10, 30, 30, 6, false);
    pixel(20, 20) = 6;   // an island of border colour
    expected = screen().vram;
    floodFill(15, 15, 6, 6);
    for (int y = 11; y <= 29; ++y)
        for (int x = 11; x <= 29; ++x) want(x, y) = 6;
    expectVram();
}

TEST_F(DrawTest, FloodFillFromABorderPixelOrOffThePageDoesNothing) {
    paintPage(0);
    drawBox(10, 10, 30, 30, 6, false);
    expected = screen().vram;
    floodFill(10, 20, 2, 6);
    floodFill(-1, 5, 2, 6);
    floodFill(5, 350, 2, 6);
    floodFill(640, 0, 2, 6);
    floodFill(INT_MIN, INT_MAX, 2, 6);
    expectVram();
    floodFill(20, 20, 2, 22);   // border 22 means 6: the inside only
    for (int y = 11; y <= 29; ++y)
        for (int x = 11; x <= 29; ++x) want(x, y) = 2;
    expectVram();
}

// --- sprite blocks ------------------------------------------------------------------

TEST_F(DrawTest, BlockWordsHoldPlaneLinesLowByteFirst) {
    paintPage(0);
    pixel(0, 0) = 1;   // plane 0, first byte, top bit
    pixel(1, 0) = 6;   // planes 1 and 2, first byte, second bit
    pixel(9, 0) = 8;   // plane 3, second byte, second bit
    pixel(2, 1) = 15;
    SpriteBlock block;
    captureBlock(0, 0, 9, 1, block);
    const std::vector<uint16_t> words = {10,     2,      0x0080, 0x0040, 0x0040, 0x4000,
                                         0x0020, 0x0020, 0x0020, 0x0020};
    EXPECT_EQ(block.words, words);

    // 41 x 31 needs 4 + 31 * 4 * 6 bytes.
    captureBlock(5, 5, 45, 35, block);
    EXPECT_EQ(block.words.size(), 2u + 31 * 4 * 6 / 2);
    EXPECT_EQ(block.words[0], 41);
    EXPECT_EQ(block.words[1], 31);
}

TEST_F(DrawTest, BlockCapturedAndPutAtUnalignedXKeepsEveryPixel) {
    struct Case { int sx, sy, w, h, dx, dy; };
    const Case cases[] = {{3, 7, 41, 31, 13, 200},  {0, 0, 8, 1, 5, 5},    {7, 3, 1, 3, 0, 0},
                          {9, 9, 17, 4, 631, 345},   {1, 2, 640 - 1, 2, 0, 300}, {5, 5, 15, 15, 5, 5}};
    for (const Case& c : cases) {
        SetUp();
        SpriteBlock block;
        captureBlock(c.sx, c.sy, c.sx + c.w - 1, c.sy + c.h - 1, block);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (c.dx + x < ScreenWidth && c.dy + y < ScreenHeight)
                    want(c.dx + x, c.dy + y) = pixel(c.sx + x, c.sy + y);
        putBlock(c.dx, c.dy, block);
        SCOPED_TRACE(testing::Message() << "from " << c.sx << " to " << c.dx << " width " << c.w);
        expectVram();
    }
}

TEST_F(DrawTest, PutBlockPaintsColourZero) {
    paintPage(0);
    SpriteBlock black;
    captureBlock(0, 0, 40, 30, black);
    paintPage(12);
    putBlock(101, 50, black);
    for (int y = 50; y <= 80; ++y)
        for (int x = 101; x <= 141; ++x) want(x, y) = 0;
    expectVram();
}

TEST_F(DrawTest, CaptureIsClippedToThePage) {
    SpriteBlock block;
    captureBlock(-5, -5, 10, 10, block);
    ASSERT_EQ(block.words[0], 11);
    ASSERT_EQ(block.words[1], 11);
    SpriteBlock same;
    captureBlock(10, 10, 0, 0, same);   // corners in any order
    EXPECT_EQ(block.words, same.words);

    captureBlock(630, 340, INT_MAX, INT_MAX, block);
    EXPECT_EQ(block.words[0], 10);
    EXPECT_EQ(block.words[1], 10);

    captureBlock(700, 0, 800, 10, block);   // wholly off the page: an empty block
    EXPECT_EQ(block.words, (std::vector<uint16_t>{0, 0}));
    putBlock(0, 0, block);
    expectVram();
}

TEST_F(DrawTest, PutBlockIsClippedToThePage) {
    const std::vector<uint8_t> original = expected;
    SpriteBlock block;
    captureBlock(100, 100, 140, 130, block);
    struct Case { int x, y; };
    const Case cases[] = {{-20, -10}, {620, 340}, {-40, 0}, {639, 349}, {-41, 5}, {0, -31},
                          {640, 0},   {0, 350},   {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        putBlock(c.x, c.y, block);
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 41; ++x) {
                const int64_t px = int64_t(c.x) + x, py = int64_t(c.y) + y;
                if (px >= 0 && px < 640 && py >= 0 && py < 350)
                    want(int(px), int(py)) = original[(100 + y) * 640 + 100 + x];
            }
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        expectVram();
    }
}

TEST_F(DrawTest, PutBlockDrawsOnlyTheRowsItsWordsHold) {
    SpriteBlock block;
    captureBlock(0, 0, 40, 30, block);
    // Keep two whole rows (2 * 4 * 6 bytes = 24 words) and half of the third.
    block.words.resize(2 + 24 + 6);
    putBlock(200, 200, block);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x <= 40; ++x) want(200 + x, 200 + y) = expected[y * 640 + x];
    expectVram();

    // Headers that promise far more than the words hold, or no header at all.
    SpriteBlock huge{{65535, 65535, 0xFFFF, 0xFFFF}};
    putBlock(0, 0, huge);
    SpriteBlock wide{std::vector<uint16_t>(2 + 4 * 8192 / 2, 0xFFFF)};
    wide.words[0] = 65535;
    wide.words[1] = 3;
    putBlock(-30000, 10, wide);   // one whole row of 65535 pixels, mostly off the page
    for (int x = 0; x < 640; ++x) want(x, 10) = 15;
    SpriteBlock headless{{7}};
    putBlock(0, 0, headless);
    putBlock(0, 0, SpriteBlock{});
    SpriteBlock zero{{0, 50}};
    putBlock(0, 0, zero);
    expectVram();
}

// A block is drawn from its words as they are at each put: changed in place
// (the sprite sheet cut again from a new picture) or replaced by a block
// of another size at the same place, the new pixels show.
TEST_F(DrawTest, PutBlockDrawsTheWordsTheBlockHoldsNow) {
    const std::vector<uint8_t> original = expected;
    SpriteBlock block;
    captureBlock(100, 100, 140, 130, block);
    putBlock(0, 0, block);
    SpriteBlock other;
    captureBlock(300, 200, 340, 230, other);
    block.words = other.words;   // same size, other pixels
    putBlock(200, 0, block);
    block.words[2] ^= 0x00FF;    // plane 0 of the first eight pixels of row 0
    putBlock(400, 0, block);
    captureBlock(500, 300, 504, 302, block);   // 5 x 3
    putBlock(600, 100, block);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 41; ++x) {
            want(x, y) = original[(100 + y) * 640 + 100 + x];
            want(200 + x, y) = want(400 + x, y) = original[(200 + y) * 640 + 300 + x];
        }
    for (int x = 0; x < 8; ++x) want(400 + x, 0) ^= 1;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) want(600 + x, 100 + y) = original[(300 + y) * 640 + 500 + x];
    expectVram();
}

// --- the framed box on the drawing page --------------------------------------------

TEST_F(DrawTest, FramedBoxAddsBandsAroundTheFill) {
    fillFramedBox(100, 50, 120, 60, 5, 9, 3, 2);
    for (int y = 47; y <= 63; ++y)
        for (int x = 98; x <= 122; ++x)
            want(x, y) = (x >= 100 && x <= 120 && y >= 50 && y <= 60) ? 9 : 5;
    expectVram();
}

TEST_F(DrawTest, FramedBoxSkipsANegativeFillAndEmptyBands) {
    fillFramedBox(183, 28, 435, 296, 14, 14, 0, 0);   // the title panel
    for (int y = 28; y <= 296; ++y)
        for (int x = 183; x <= 435; ++x) want(x, y) = 14;
    expectVram();

    fillFramedBox(10, 10, 20, 20, 3, -1, 0, 1);   // side bands only
    for (int y = 10; y <= 20; ++y) want(9, y) = want(21, y) = 3;
    expectVram();

    fillFramedBox(10, 10, 20, 20, 3, -1, -2, -2);   // negative bands are empty
    expectVram();
}

TEST_F(DrawTest, FramedBoxDrawsOnTheDrawingPage) {
    setDrawPage(32768);
    fillFramedBox(0, 0, 639, 349, 1, 7, 5, 5);   // bands wholly clipped away
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) wantOnPage1(x, y) = 7;
    expectVram();
}

TEST_F(DrawTest, FramedBoxWrapsAtTheEndOfVideoMemory) {
    setDrawPage(65535 - 40);   // row 0 runs over the end of memory
    fillFramedBox(300, 0, 400, 1, 0, 11, 0, 0);
    for (int y = 0; y <= 1; ++y)
        for (int x = 300; x <= 400; ++x) {
            const uint32_t address = (65535u - 40 + y * 80 + x / 8) & 0xFFFF;
            expected[address * 8 + x % 8] = 11;
        }
    expectVram();
    fillFramedBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3, 4, INT_MAX, INT_MIN);
    for (uint32_t y = 0; y < 350; ++y)
        for (uint32_t x = 0; x < 640; ++x)
            expected[((65535u - 40 + y * 80 + x / 8) & 0xFFFF) * 8 + x % 8] = 4;
    expectVram();
}

}  // namespace
