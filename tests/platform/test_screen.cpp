// The emulated EGA screen: modes, pages, palette, the rendered picture and
// the 80 x 25 text mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/charset.h"
#include "platform/screen.h"

using namespace platform;

namespace {

// Drives the emulated screen through its public calls and checks the result at three levels: the
// state fields, the bytes in video memory and the rendered picture. Drawing writes one attribute
// byte per pixel to the drawing page, and rendering reads the visible page through the palette, or
// the text cells through the character set. The screen and the backend pointer are shared by all
// tests, so each starts from a reset screen with no backend and detaches its own at the end.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setBackend(nullptr);
        resetScreenState();
    }
    // A test may attach a backend that is a local variable; this leaves no pointer to it behind
    // for the next test.
    void TearDown() override { setBackend(nullptr); }

    // Rows follow each other without a gap, one byte per pixel, and the reference lets tests write
    // as well as read.
    static uint8_t& pixel(int page, int x, int y) { return pagePixels(page)[y * ScreenWidth + x]; }

    static std::array<uint8_t, 3> renderedAt(const std::vector<uint8_t>& rgb, int x, int y) {
        // Three bytes per pixel: 20,20 lies at (20 x 640 + 20) x 3 = 38460.
        const size_t i = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    static std::vector<uint8_t> render() {
        std::vector<uint8_t> rgb;
        renderVisible(rgb);
        return rgb;
    }
};

using Rgb = std::array<uint8_t, 3>;

// --- power-on and modes -------------------------------------------------------

TEST_F(ScreenTest, PowerOnIsABlankTextScreen) {
    const ScreenState& s = screen();
    EXPECT_FALSE(s.graphicsMode);
    EXPECT_EQ(s.palette, DefaultPalette);
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorColumn, 1);
    EXPECT_EQ(s.textAttribute, 7);
    for (const TextCell& cell : s.text) {
        // Asserts, so that a wrong screen stops at its first bad cell and does not report every
        // one.
        ASSERT_EQ(cell.attribute, 7);
        ASSERT_EQ(cell.character, ' ');
    }
    ASSERT_EQ(s.vram.size(), VideoPixels);
    for (uint8_t v : s.vram) ASSERT_EQ(v, 0);
}

TEST_F(ScreenTest, GraphicsModeStartsBlackOnPageZeroWithDefaultPalette) {
    // Everything the mode switch has to put back is first moved away from its default; otherwise
    // the checks would pass even if the switch did nothing.
    std::fill(screen().vram.begin(), screen().vram.end(), 5);
    setPaletteEntry(3, 40);
    showPage(32768);
    setDrawPage(32768);
    setGraphicsMode();
    const ScreenState& s = screen();
    EXPECT_TRUE(s.graphicsMode);
    EXPECT_EQ(s.palette, DefaultPalette);
    EXPECT_EQ(s.visibleOffset, 0);
    EXPECT_EQ(s.drawOffset, 0);
    for (uint8_t v : s.vram) ASSERT_EQ(v, 0);
}

TEST_F(ScreenTest, TextModeRestoresDefaultPaletteAndBlankScreen) {
    setGraphicsMode();
    setPaletteEntry(0, 63);
    setTextColour(14, 1);
    locateText(5, 5);
    printText("X");
    setTextMode();
    EXPECT_FALSE(screen().graphicsMode);
    EXPECT_EQ(screen().palette, DefaultPalette);
    // Rows and columns count from 1 in the calls and from 0 in the array, so row 5, column 5 is
    // cell 4 x 80 + 4 = 324.
    EXPECT_EQ(screen().text[4 * TextColumns + 4].character, ' ');
    EXPECT_EQ(screen().cursorRow, 1);
    EXPECT_EQ(render(), std::vector<uint8_t>(ScreenWidth * ScreenHeight * 3, 0));
}

// --- addressing ---------------------------------------------------------------

TEST_F(ScreenTest, PagesLieAtTheirStartAddresses) {
    EXPECT_EQ(pagePixels(0), screen().vram.data());
    // Page addresses count bytes of eight pixels, while video memory here holds one entry per
    // pixel, hence the factor 8.
    EXPECT_EQ(pagePixels(1), screen().vram.data() + 32768 * 8);
    const uint8_t* before = pagePixels(0);
    resetScreenState();
    EXPECT_EQ(pagePixels(0), before);   // a reset keeps pointers into the pages valid
}

TEST_F(ScreenTest, DrawPagePixelFollowsTheDrawingPageAndWraps) {
    setGraphicsMode();
    EXPECT_EQ(&drawPagePixel(17, 3), &pixel(0, 17, 3));
    setDrawPage(32768);
    EXPECT_EQ(&drawPagePixel(639, 349), &pixel(1, 639, 349));
    // 0x18000 keeps 0x8000, which is 32768, the start of page 1.
    setDrawPage(0x18000);   // only the low 16 bits count
    EXPECT_EQ(screen().drawOffset, 0x8000);
    setDrawPage(65535);
    // byte address 65535 + 0 + 1 wraps to 0, bit 2
    EXPECT_EQ(&drawPagePixel(10, 0), &screen().vram[2]);
    EXPECT_EQ(&drawPagePixel(7, 0), &screen().vram[65535u * 8 + 7]);
    // Whatever a careless caller passes, the pixel is inside video memory.
    for (int v : {-1, -100000, 100000, 2147483647, -2147483647 - 1}) {
        const uint8_t* p = &drawPagePixel(v, v);
        EXPECT_GE(p, screen().vram.data());
        EXPECT_LT(p, screen().vram.data() + VideoPixels);
    }
}

// --- pages ----------------------------------------------------------------------

struct FrameCounter : Backend {
    int frames = 0;
    uint16_t visibleAtFrame = 0;
    int64_t nowMicros() override { return 0; }
    void waitUntil(int64_t) override {}
    // Keeps the visible offset as it stands at the moment of the call, which is how the test sees
    // whether the switch came before the wait.
    void frameSync() override {
        ++frames;
        visibleAtFrame = screen().visibleOffset;
    }
    void queueTone(int, int64_t, int64_t, double) override {}
    WallClock wallClockAtStart() override { return {}; }
    bool mouseInstalled() override { return false; }
};

TEST_F(ScreenTest, ShowPageSwitchesFirstAndThenWaitsForTheFrame) {
    FrameCounter counter;
    setBackend(&counter);
    // The recorded offset would still be 0 if the wait came first.
    showPage(32768);
    EXPECT_EQ(counter.frames, 1);
    EXPECT_EQ(counter.visibleAtFrame, 32768);
    showPage(0x10000);   // low 16 bits
    EXPECT_EQ(screen().visibleOffset, 0);
}

TEST_F(ScreenTest, DrawingOnTheHiddenPageShowsOnlyAfterItIsShown) {
    setGraphicsMode();
    // Showing page 1 does not move drawing there: it stays on page 0, where the mode switch put
    // it, so the boxes below go to the hidden page.
    showPage(32768);
    const std::vector<uint8_t> before = render();
    drawBox(10, 10, 200, 100, 12, true);
    fillFramedBox(300, 30, 400, 90, 2, 3, 2, 2);
    EXPECT_EQ(render(), before);
    showPage(0);
    EXPECT_EQ(renderedAt(render(), 50, 50), egaColourRgb(DefaultPalette[12]));
}

TEST_F(ScreenTest, CopyPageRoundTripRestoresTheSavedPage) {
    setGraphicsMode();
    // Seven is odd, so each run of 16 pixels holds all 16 values. The row number is added because
    // 640 x 7 is a multiple of 16; without it all rows would be equal and a copy shifted by whole
    // rows would go unnoticed.
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) pagePixels(0)[i] = (i * 7 + i / 640) & 15;
    const std::vector<uint8_t> saved(pagePixels(0), pagePixels(0) + ScreenWidth * ScreenHeight);
    copyPage(0, 1);
    // Both calls damage page 0 only, so the saved page 1 can bring it back byte for byte.
    drawBox(100, 100, 500, 300, 1, true);
    floodFill(0, 0, 9, 1);
    copyPage(1, 0);
    EXPECT_EQ(0, std::memcmp(pagePixels(0), saved.data(), saved.size()));
}

TEST_F(ScreenTest, CopyPageIgnoresPagesThatDoNotExist) {
    setGraphicsMode();
    pixel(0, 0, 0) = 3;
    // A bad number on either side cancels the copy: here the target does not exist, in the next
    // two calls the source.
    copyPage(0, 2);
    copyPage(-1, 0);
    copyPage(5, 1);
    EXPECT_EQ(pixel(0, 0, 0), 3);
    EXPECT_EQ(pixel(1, 0, 0), 0);
}

// --- palette and colours ------------------------------------------------------

TEST_F(ScreenTest, EgaColoursMixPrimaryAndSecondaryBits) {
    // The low three bits add 170 to blue, green and red, the next three add 85 in the same order.
    // Colour 20 is 16 + 4, so green gets 85 and red 170; colour 11 is 8 + 2 + 1, so blue reaches
    // 255 and green 170.
    struct Case { int colour; Rgb rgb; };
    const Case cases[] = {
        {0, {0, 0, 0}},        {1, {0, 0, 170}},      {2, {0, 170, 0}},
        {4, {170, 0, 0}},      {7, {170, 170, 170}},  {8, {0, 0, 85}},
        {16, {0, 85, 0}},      {32, {85, 0, 0}},      {20, {170, 85, 0}},
        {56, {85, 85, 85}},    {62, {255, 255, 85}},  {63, {255, 255, 255}},
        {11, {0, 170, 255}},   {64 + 1, {0, 0, 170}},   // only 6 bits count
    };
    for (const Case& c : cases) EXPECT_EQ(egaColourRgb(c.colour), c.rgb) << c.colour;
}

TEST_F(ScreenTest, PaletteEntryRecoloursPixelsAlreadyOnScreen) {
    setGraphicsMode();
    drawBox(0, 0, 9, 9, 9, true);
    // Attribute 9 stands for colour 57 in the default palette; a pixel holds the attribute and
    // never the colour.
    EXPECT_EQ(renderedAt(render(), 5, 5), egaColourRgb(57));
    setPaletteEntry(9, 11);
    const auto rgb = render();
    EXPECT_EQ(renderedAt(rgb, 5, 5), (Rgb{0, 170, 255}));
    EXPECT_EQ(renderedAt(rgb, 20, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(0, 5, 5), 9);   // the page itself is unchanged
    resetPalette();
    EXPECT_EQ(screen().palette, DefaultPalette);
}

TEST_F(ScreenTest, PaletteArgumentsAreMasked) {
    setPaletteEntry(25, 75);   // attribute 9, colour 11
    EXPECT_EQ(screen().palette[9], 11);
    setPaletteEntry(-1, -1);   // attribute 15, colour 63
    EXPECT_EQ(screen().palette[15], 63);
}

TEST_F(ScreenTest, ColourPairsPackForegroundAndBackground) {
    // The low half is the foreground's low four bits and the high half the background's. A
    // foreground of 16 or more also sets the top bit: 17 on 2 gives 1 below and 2 + 8 = 10 above,
    // so 0xA1.
    struct Case { int fg, bg, pair; };
    const Case cases[] = {{4, 4, 0x44}, {17, 2, 0xA1}, {0, 0, 0x00}, {15, 15, 0xFF},
                          {14, 14, 0xEE}, {7, 1, 0x17}, {31, 20, 0xCF}};
    for (const Case& c : cases) {
        int result = -1;
        makeColourPair(c.fg, c.bg, result);
        EXPECT_EQ(result, c.pair) << c.fg << "," << c.bg;
    }
}

// --- rendering ------------------------------------------------------------------

TEST_F(ScreenTest, RenderShowsTheVisiblePageThroughThePalette) {
    setGraphicsMode();
    pixel(0, 0, 0) = 1;
    pixel(0, 639, 349) = 14;
    // Lies on the hidden page, so it must stay out of the first picture and appear only once page
    // 1 is shown.
    pixel(1, 3, 4) = 4;
    auto rgb = render();
    ASSERT_EQ(rgb.size(), static_cast<size_t>(ScreenWidth * ScreenHeight * 3));
    EXPECT_EQ(renderedAt(rgb, 0, 0), egaColourRgb(1));
    EXPECT_EQ(renderedAt(rgb, 639, 349), egaColourRgb(62));
    EXPECT_EQ(renderedAt(rgb, 3, 4), egaColourRgb(0));
    showPage(32768);
    rgb = render();
    EXPECT_EQ(renderedAt(rgb, 3, 4), egaColourRgb(4));
    EXPECT_EQ(renderedAt(rgb, 0, 0), egaColourRgb(0));
}

TEST_F(ScreenTest, RenderWrapsAtTheEndOfVideoMemory) {
    setGraphicsMode();
    // A display start 10 bytes before the end: the first row holds
    // addresses 65526..65535 and then 0..69.
    showPage(65526);
    // Ten bytes are 80 pixels, so the first entry of video memory appears at x = 80 of the same
    // row, not at the start of a new one.
    screen().vram[65526u * 8] = 2;   // first pixel of row 0
    screen().vram[0] = 3;            // pixel 80 of row 0
    screen().vram[70u * 8 + 1] = 5;  // row 1 starts at address 70
    const auto rgb = render();
    EXPECT_EQ(renderedAt(rgb, 0, 0), egaColourRgb(2));
    EXPECT_EQ(renderedAt(rgb, 80, 0), egaColourRgb(3));
    EXPECT_EQ(renderedAt(rgb, 1, 1), egaColourRgb(5));
}

// The whole picture, pixel by pixel, against the attribute bytes through
// the palette (a byte's high bits are not a colour), in both formats: a
// page shown at an unaligned address that wraps, and the text screen with
// every character and attribute.
TEST_F(ScreenTest, BothPictureFormatsShowEveryPixelThroughThePalette) {
    // Renders the current screen in both formats and compares each with the wanted colours.
    // Mismatches are counted, so a broken picture gives two numbers and not a message for each of
    // its 224,000 pixels.
    auto expectPicture = [](const std::vector<Rgb>& want) {
        const auto rgb = render();
        std::vector<uint32_t> pixels;
        renderVisiblePixels(pixels);
        ASSERT_EQ(pixels.size(), want.size());
        int wrongRgb = 0, wrongPixels = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const Rgb& c = want[i];
            wrongRgb += Rgb{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]} != c;
            // One pixel is 0xFF, red, green and blue from the top byte down: 0,170,255 becomes
            // 0xFF00AAFF.
            wrongPixels += pixels[i] != (0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]);
        }
        EXPECT_EQ(wrongRgb, 0);
        EXPECT_EQ(wrongPixels, 0);
    };

    setGraphicsMode();
    // The multiplication wraps in 32 bits and its top byte is kept, which fills memory with mixed
    // values whose high four bits are often set, so the masking is tested too.
    for (uint32_t i = 0; i < VideoPixels; ++i)
        screen().vram[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    // Eleven is odd, so the sixteen colours all differ and a mixed-up attribute cannot show the
    // right colour by chance.
    for (int a = 0; a < 16; ++a) setPaletteEntry(a, (a * 11 + 5) & 63);
    // A picture takes 80 x 350 = 28,000 bytes, so from 65000 it runs over the end after 536 bytes,
    // in its seventh row. Offset 3 starts between the usual page addresses.
    for (const uint32_t offset : {0u, 32768u, 65000u, 3u}) {
        SCOPED_TRACE(offset);
        showPage(offset);
        std::vector<Rgb> want;
        for (uint32_t y = 0; y < ScreenHeight; ++y)
            for (uint32_t x = 0; x < ScreenWidth; ++x) {
                // Every eight pixels move on one byte address, and the address wraps before it is
                // multiplied by 8.
                const uint8_t a = screen().vram[videoAddress(offset, y, x / 8) * 8 + x % 8];
                want.push_back(egaColourRgb(screen().palette[a & 15]));
            }
        expectPicture(want);
    }

    setTextMode();
    // Both factors are odd and there are 2,000 cells, so when cut to a byte they run through all
    // 256 characters and all 256 attributes.
    for (int i = 0; i < TextColumns * TextRows; ++i)
        screen().text[i] = TextCell{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13)};
    std::vector<Rgb> want;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const TextCell& cell = screen().text[y / CellHeight * TextColumns + x / CellWidth];
            const bool set =
                characterSet[cell.character * CharHeight + y % CellHeight] & (0x80 >> x % 8);
            // A set bit of the glyph takes the low four bits of the attribute, a clear one the
            // high four; bit 0x80 is the leftmost pixel.
            const int attribute = set ? cell.attribute & 15 : cell.attribute >> 4;
            want.push_back(egaColourRgb(screen().palette[attribute]));
        }
    expectPicture(want);
}

// --- text mode --------------------------------------------------------------------

TEST_F(ScreenTest, PrintTextWritesAtTheCursorAndMovesIt) {
    // Colour 14 on 1 is stored as 0x1E, background in the high half.
    setTextColour(14, 1);
    locateText(10, 10);
    printText("KELPAR");
    for (int i = 0; i < 6; ++i) {
        const TextCell& cell = screen().text[9 * TextColumns + 9 + i];
        EXPECT_EQ(cell.character, static_cast<uint8_t>("KELPAR"[i]));
        EXPECT_EQ(cell.attribute, 0x1E);
    }
    EXPECT_EQ(screen().cursorRow, 10);
    EXPECT_EQ(screen().cursorColumn, 16);
    printText(std::string(1, static_cast<char>(0xDB)));   // a byte above 127 is a glyph too
    EXPECT_EQ(screen().text[9 * TextColumns + 15].character, 0xDB);
}

TEST_F(ScreenTest, PrintTextWrapsAtColumnEightyAndScrollsPastTheLastRow) {
    // Two characters fit in columns 79 and 80, and the third goes to column 1 of the next row.
    locateText(3, 79);
    printText("abc");
    EXPECT_EQ(screen().text[2 * TextColumns + 78].character, 'a');
    EXPECT_EQ(screen().text[2 * TextColumns + 79].character, 'b');
    EXPECT_EQ(screen().text[3 * TextColumns + 0].character, 'c');
    EXPECT_EQ(screen().cursorRow, 4);
    EXPECT_EQ(screen().cursorColumn, 2);

    locateText(1, 1);
    printText("top");
    // Set before the scroll on purpose: the new bottom row is blanked in the colour in force at
    // that moment, 0x47, not in that of the rows above.
    setTextColour(7, 4);
    locateText(25, 79);
    printText("yz");   // fills the last cell: the screen scrolls at once
    EXPECT_EQ(screen().cursorRow, 25);
    EXPECT_EQ(screen().cursorColumn, 1);
    EXPECT_EQ(screen().text[23 * TextColumns + 78].character, 'y');
    EXPECT_EQ(screen().text[23 * TextColumns + 79].character, 'z');
    EXPECT_EQ(screen().text[2 * TextColumns + 0].character, 'c');   // row 4 moved to row 3
    EXPECT_EQ(screen().text[0].character, ' ');                     // "top" scrolled off
    for (int c = 0; c < TextColumns; ++c) {
        EXPECT_EQ(screen().text[24 * TextColumns + c].character, ' ');
        EXPECT_EQ(screen().text[24 * TextColumns + c].attribute, 0x47);
    }
    printText("w");
    EXPECT_EQ(screen().text[24 * TextColumns].character, 'w');
}

TEST_F(ScreenTest, LocateKeepsTheCursorOnTheScreen) {
    locateText(0, 0);
    EXPECT_EQ(screen().cursorRow, 1);
    EXPECT_EQ(screen().cursorColumn, 1);
    // Values beyond the edge are pulled to row 25 and column 80, just as 0 is raised to 1.
    locateText(99, 200);
    EXPECT_EQ(screen().cursorRow, 25);
    EXPECT_EQ(screen().cursorColumn, 80);
    screen().cursorRow = 1000;   // even a cursor set by hand never writes outside
    printText("x");   // into the last cell, and the screen scrolls
    // Written to the last cell and then carried up one row by the scroll, hence row index 23.
    EXPECT_EQ(screen().text[23 * TextColumns + 79].character, 'x');
}

TEST_F(ScreenTest, ClearScreenBlanksWithTheTextColourAndHomesTheCursor) {
    locateText(7, 7);
    printText("hello");
    setTextColour(7, 0);
    clearScreen();
    EXPECT_EQ(screen().cursorRow, 1);
    EXPECT_EQ(screen().cursorColumn, 1);
    for (const TextCell& cell : screen().text) {
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.attribute, 7);
    }
}

TEST_F(ScreenTest, RenderDrawsTextCellsWithTheCharacterSet) {
    setTextColour(14, 1);
    // Row 2, column 3 puts the glyph's top left pixel at x = 2 x 8 = 16 and y = 1 x 14 = 14.
    locateText(2, 3);
    printText("A");
    screen().text[5 * TextColumns + 10] = TextCell{0xDB, 0xC4};   // background 12
    const auto rgb = render();
    const Rgb yellow = egaColourRgb(62), blue = egaColourRgb(1);
    for (int line = 0; line < CellHeight; ++line) {
        // The expected pixels come from the character set itself, one byte per line with the
        // leftmost pixel in the top bit, so the test does not depend on the shape of the letter.
        const uint8_t glyph = characterSet['A' * CharHeight + line];
        for (int bit = 0; bit < 8; ++bit) {
            const bool ink = (glyph >> (7 - bit)) & 1;
            ASSERT_EQ(renderedAt(rgb, 16 + bit, 14 + line), ink ? yellow : blue)
                << "line " << line << " bit " << bit;
        }
    }
    const uint8_t block = characterSet[0xDB * CharHeight + 5];
    EXPECT_EQ(renderedAt(rgb, 80, 75), (block & 0x80) ? egaColourRgb(4) : egaColourRgb(60));
    EXPECT_EQ(renderedAt(rgb, 0, 0), (Rgb{0, 0, 0}));

    // With blink mode on, the top background bit means blinking instead.
    screen().blinkMode = true;
    // The background half is 12. Without its top bit 4 is left, and with a blank glyph only the
    // background can show.
    screen().text[5 * TextColumns + 10] = TextCell{0, 0xC1};   // glyph 0 is blank
    EXPECT_EQ(renderedAt(render(), 80, 75), egaColourRgb(DefaultPalette[4]));
}

TEST_F(ScreenTest, EveryOperationCountsAsOneChange) {
    setGraphicsMode();
    // Returns how far one call moves the change counter. A box over the whole page must count once
    // and not once per pixel or line.
    const auto count = [](auto&& op) {
        const uint64_t before = screen().changes;
        op();
        return screen().changes - before;
    };
    SpriteBlock block;
    captureBlock(0, 0, 40, 30, block);
    EXPECT_EQ(count([] { drawBox(0, 0, 639, 349, 3, true); }), 1u);
    EXPECT_EQ(count([] { floodFill(5, 5, 2, 9); }), 1u);
    EXPECT_EQ(count([&] { putBlock(100, 100, block); }), 1u);
    EXPECT_EQ(count([] { fillFramedBox(10, 10, 100, 100, 1, 2, 3, 3); }), 1u);
    EXPECT_EQ(count([] { copyPage(0, 1); }), 1u);
    EXPECT_EQ(count([] { setPaletteEntry(1, 2); }), 1u);
    // Page 0 is already visible, and showing it again still counts.
    EXPECT_EQ(count([] { showPage(0); }), 1u);
    EXPECT_EQ(count([] { printText("abc"); }), 1u);
    // A reset has to count on from the old value; a counter set back to zero would make the
    // unsigned difference wrong.
    EXPECT_EQ(count([] { resetScreenState(); }), 1u);
}

}  // namespace
