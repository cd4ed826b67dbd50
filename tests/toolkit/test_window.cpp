// EWINDC: framed windows on the cell grid, colour replacement, scan-line waits.
#include <gtest/gtest.h>

#include <algorithm>

#include "page_fixture.h"
#include "toolkit/window.h"

namespace toolkittest {
namespace {

// The arguments of one drawWindow call, as the caller's variables.
struct WindowArgs {
    int top = 7, left = 32, bottom = 15, right = 74;
    int frameStyle = 1, frameFg = 7, frameBg = 7;
    int explode = -1, shadow = 1, shadowA = 1, shadowB = 16;
    int titleColour = 0;
    std::string title = " BOAT FACTS ";

    void draw() {
        toolkit::drawWindow(top, left, bottom, right, frameStyle, frameFg, frameBg, explode, shadow,
                            shadowA, shadowB, titleColour, title);
    }
};

class Window : public PageTest {
protected:
    RecordingBackend recorder;
    void SetUp() override {
        PageTest::SetUp();
        platform::setBackend(&recorder);
    }
};

TEST_F(Window, BoatFactsPanel) {
    WindowArgs w;
    w.draw();
    // Frame and interior in 7 on 7 are one light-grey block, rows 6..16 and
    // columns 31..75, except the title, black on grey from column 33.
    const std::string title = " BOAT FACTS ";
    EXPECT_TRUE(cellsAre(7, 31, 16, 75, 7));
    EXPECT_TRUE(cellsAre(6, 31, 6, 32, 7));
    for (size_t i = 0; i < title.size(); ++i)
        EXPECT_TRUE(textCellShows(6, 33 + int(i), (unsigned char)title[i], 0, 7));
    EXPECT_TRUE(cellsAre(6, 33 + int(title.size()), 6, 75, 7));
    // The shade shadow in 1 on 0 to the lower left.
    for (int r = 7; r <= 16; ++r) {
        EXPECT_TRUE(textCellShows(r, 29, 176, 1, 0));
        EXPECT_TRUE(textCellShows(r, 30, 176, 1, 0));
    }
    for (int c = 29; c <= 73; ++c) EXPECT_TRUE(textCellShows(17, c, 176, 1, 0));
    EXPECT_TRUE(cellsAre(17, 74, 17, 80, 0));
    EXPECT_TRUE(cellsAre(1, 1, 5, 80, 0));
    EXPECT_TRUE(cellsAre(18, 1, 25, 80, 0));
    EXPECT_TRUE(cellsAre(6, 76, 17, 80, 0));
    EXPECT_TRUE(cellsAre(6, 1, 16, 28, 0));
    // No pause between the steps of explode -1.
    EXPECT_TRUE(recorder.waits.empty());
    // The caller's variables: title, shadow and explode are cleared.
    EXPECT_EQ(w.title, "");
    EXPECT_EQ(w.shadow, 0);
    EXPECT_EQ(w.explode, 0);
    EXPECT_EQ(w.frameStyle, 1);
    EXPECT_EQ(w.top, 7);
    EXPECT_EQ(w.right, 74);
    EXPECT_EQ(w.shadowA, 1);
    EXPECT_EQ(w.titleColour, 0);
}

// With a pause the recorder sees every step: the first frame drawn has the
// interior rows 10..12, columns 50..56; the window then grows 3 columns each
// way and 1 row each way per step, 7 steps in all, and ends exactly as a
// window drawn at once.
TEST_F(Window, ExplodeGrowsFromTheCentre) {
    WindowArgs w;
    w.explode = 5;
    w.draw();
    ASSERT_EQ(recorder.waits.size(), 7u);
    for (int64_t wait : recorder.waits) EXPECT_EQ(wait, 229);   // 5 lines of 45.8 us
    const std::vector<uint8_t>& first = recorder.pagesAtWait[0];
    EXPECT_TRUE(cellsAre(9, 49, 13, 57, 7, &first));
    for (int r = 10; r <= 13; ++r) {
        EXPECT_TRUE(textCellShows(r, 47, 176, 1, 0, &first));
        EXPECT_TRUE(textCellShows(r, 48, 176, 1, 0, &first));
    }
    for (int c = 47; c <= 55; ++c) EXPECT_TRUE(textCellShows(14, c, 176, 1, 0, &first));
    EXPECT_TRUE(cellsAre(1, 1, 8, 80, 0, &first));
    EXPECT_TRUE(cellsAre(15, 1, 25, 80, 0, &first));
    EXPECT_TRUE(cellsAre(9, 58, 14, 80, 0, &first));
    EXPECT_TRUE(cellsAre(9, 1, 14, 46, 0, &first));
    EXPECT_TRUE(cellsAre(9, 47, 9, 48, 0, &first));
    EXPECT_TRUE(cellsAre(14, 56, 14, 57, 0, &first));
    // The title needs a top line of 17 characters: it is left out of the
    // first two frames (interiors 7 and 13 wide) and appears in the third
    // (19 wide, columns 44..62, top line on row 7).
    EXPECT_TRUE(cellsAre(8, 46, 8, 60, 7, &recorder.pagesAtWait[1]));
    EXPECT_TRUE(textCellShows(7, 44, '[', 7, 7, &recorder.pagesAtWait[2]));
    EXPECT_TRUE(textCellShows(7, 46, 'B', 0, 7, &recorder.pagesAtWait[2]));

    std::vector<uint8_t> animated = copyOfPage();
    platform::setGraphicsMode();
    WindowArgs once;
    once.explode = 0;
    once.draw();
    EXPECT_EQ(copyOfPage(), animated);
    EXPECT_EQ(recorder.waits.size(), 7u);   // drawn at once: no pause
}

TEST_F(Window, FrameStyles) {
    struct Style {
        int style;
        unsigned char tl, top, tr, side, bl, bottom, br;
    } styles[] = {
        {0, 32, 32, 32, 32, 32, 32, 32},          {1, 218, 196, 191, 179, 192, 196, 217},
        {2, 201, 205, 187, 186, 200, 205, 188},   {3, 214, 196, 183, 186, 211, 196, 189},
        {4, 213, 205, 184, 179, 212, 205, 190},   {7, 32, 32, 32, 32, 32, 32, 32},
        {-1, 32, 32, 32, 32, 32, 32, 32},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(testing::Message() << "style " << s.style);
        platform::setGraphicsMode();
        WindowArgs w{3, 5, 4, 8, s.style, 15, 1, 0, 0, 0, 0, -1, ""};
        w.draw();
        EXPECT_EQ(w.frameStyle, s.style >= 0 && s.style <= 4 ? s.style : 0);
        EXPECT_TRUE(textCellShows(2, 4, s.tl, 15, 1));
        EXPECT_TRUE(textCellShows(2, 9, s.tr, 15, 1));
        EXPECT_TRUE(textCellShows(5, 4, s.bl, 15, 1));
        EXPECT_TRUE(textCellShows(5, 9, s.br, 15, 1));
        for (int c = 5; c <= 8; ++c) {
            EXPECT_TRUE(textCellShows(2, c, s.top, 15, 1));
            EXPECT_TRUE(textCellShows(5, c, s.bottom, 15, 1));
        }
        for (int r = 3; r <= 4; ++r) {
            EXPECT_TRUE(textCellShows(r, 4, s.side, 15, 1));
            EXPECT_TRUE(textCellShows(r, 9, s.side, 15, 1));
            EXPECT_TRUE(cellsAre(r, 5, r, 8, 1));
        }
        EXPECT_TRUE(cellsAre(1, 1, 1, 80, 0));
        EXPECT_TRUE(cellsAre(2, 10, 6, 80, 0));
        EXPECT_TRUE(cellsAre(6, 1, 6, 80, 0));
    }
}

// The top line of an interior 10 columns wide is 12 characters: a title of up
// to 7 fits with its brackets, one of 8 is left out.
TEST_F(Window, TitleFitsOrIsLeftOut) {
    struct Case {
        std::string title;
        int titleColour;
        bool drawn;
        int fg, bg;   // colours of the title's letters
    } cases[] = {
        {"ABCDEFG", -1, true, 15, 1},    // part of the top line, frame colours
        {"ABCDEFG", 14, true, 14, 1},    // again in colour 14 on the frame background
        {"ABCDEFG", 32, true, 0, 1},     // 32 is still a plain colour: low 4 bits
        {"ABCDEFG", 33, true, 1, 2},     // from 33 on a packed pair: 1 on 2
        {"ABCDEFG", 0x4E, true, 14, 4},  // 14 on 4
        {"ABCDEFGH", 14, false, 0, 0},
        {"ABCDEFGHIJKLMNOP", 14, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " in " << c.titleColour);
        platform::setGraphicsMode();
        WindowArgs w{3, 11, 5, 20, 1, 15, 1, 0, 0, 0, 0, c.titleColour, c.title};
        w.draw();
        EXPECT_EQ(w.title, "");
        if (c.drawn) {
            EXPECT_TRUE(textCellShows(2, 10, 218, 15, 1));
            EXPECT_TRUE(textCellShows(2, 11, '[', 15, 1));
            for (size_t i = 0; i < c.title.size(); ++i)
                EXPECT_TRUE(textCellShows(2, 12 + int(i), (unsigned char)c.title[i], c.fg, c.bg));
            EXPECT_TRUE(textCellShows(2, 12 + int(c.title.size()), ']', 15, 1));
            for (int col = 13 + int(c.title.size()); col <= 20; ++col) EXPECT_TRUE(textCellShows(2, col, 196, 15, 1));
        } else {
            for (int col = 11; col <= 20; ++col) EXPECT_TRUE(textCellShows(2, col, 196, 15, 1));
        }
        EXPECT_TRUE(textCellShows(2, 21, 191, 15, 1));
    }
}

TEST_F(Window, SplitColourPair) {
    struct Case {
        int attribute;
        bool blink;
        int fg, bg;
    } cases[] = {
        {0x70, false, 0, 7}, {0x1F, false, 15, 1}, {0x9E, false, 14, 9},
        {0x9E, true, 30, 1}, {0x1E, true, 14, 1},
    };
    for (const Case& c : cases) {
        platform::screen().blinkMode = c.blink;
        int fg = -7, bg = -7;
        toolkit::splitColourPair(c.attribute, fg, bg);
        EXPECT_EQ(fg, c.fg) << c.attribute << (c.blink ? " blink" : "");
        EXPECT_EQ(bg, c.bg) << c.attribute << (c.blink ? " blink" : "");
    }
}

// Each set is tested against the colour before the change, and a colour in
// both sets ends in newB.
TEST_F(Window, RecolourPixelsWithOverlappingSets) {
    for (int x = 0; x < 16; ++x) pixel(x + 8, 1) = uint8_t(x);
    const int setA = 1 << 1 | 1 << 3 | 1 << 5, setB = 1 << 2 | 1 << 3;
    toolkit::recolourPixels(8, 1, 23, 1, setA, setB, 2, 11);
    const int want[16] = {0, 2, 11, 11, 4, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x + 8, 1), want[x]) << "colour " << x;
}

TEST_F(Window, RecolourKeepsToItsRectangleAndThePage) {
    fillPage(1);
    toolkit::recolourPixels(3, 2, 12, 4, 1 << 1, 0, 9, 0);   // unaligned at both ends
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(pixel(x, y), x >= 3 && x <= 12 && y >= 2 && y <= 4 ? 9 : 1) << x << "," << y;

    fillPage(1);
    toolkit::recolourCells(2, 3, 3, 4, 1 << 1, 0, 5, 0);   // x 16..31, y 14..41
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(pixel(x, y), x >= 16 && x <= 31 && y >= 14 && y <= 41 ? 5 : 1) << x << "," << y;

    // Far outside the page: the page is recoloured, nothing beyond it.
    fillPage(1);
    toolkit::recolourCells(-3, -3, 30, 90, 1 << 1, 0, 5, 0);
    toolkit::recolourPixels(-40000, -40000, 40000, 40000, 1 << 5, 0, 6, 0);
    EXPECT_TRUE(cellsAre(1, 1, 25, 80, 6));
    const std::vector<uint8_t>& vram = platform::screen().vram;
    EXPECT_TRUE(std::all_of(vram.begin() + 640 * 350, vram.end(), [](uint8_t v) { return v == 0; }));
}

// The darkening shadows: -2 the frame's outline moved 2 columns left and 1
// row down, -3 moved 2 columns right and 1 row down; colours of shadowA
// become 8, those of shadowB 0, others stay.
TEST_F(Window, DarkeningShadows) {
    const int T = 8, L = 20, B = 12, R = 40;
    struct Case {
        int shadow;
        bool (*inShadow)(int row, int column);
    } cases[] = {
        {-2, [](int r, int c) { return (r >= T && r <= B + 1 && c >= L - 3 && c <= L - 2) ||
                                       (r == B + 2 && c >= L - 3 && c <= R - 1); }},
        {-3, [](int r, int c) { return (r >= T && r <= B + 2 && c >= R + 2 && c <= R + 3) ||
                                       (r == B + 2 && c >= L + 1 && c <= R + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow);
        // Stripes of colours 1 (into 8), 4 (into 0) and 2 (kept), one pixel
        // column each, so that every cell holds all three.
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) pixel(x, y) = uint8_t("\1\4\2"[x % 3]);
        std::vector<uint8_t> before = copyOfPage();
        WindowArgs w{T, L, B, R, 1, 15, 1, 0, c.shadow, 1 << 1, 1 << 4, -1, ""};
        w.draw();
        EXPECT_EQ(w.shadow, 0);
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                int row = y / 14 + 1, column = x / 8 + 1;
                if (row >= T - 1 && row <= B + 1 && column >= L - 1 && column <= R + 1) continue;   // the window
                int old = before[size_t(y * 640 + x)];
                int want = c.inShadow(row, column) ? (old == 1 ? 8 : old == 4 ? 0 : old) : old;
                ASSERT_EQ(pixel(x, y), want) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// Colour 1 becomes 8 and 8 becomes 0 in the darkening shadow: a second
// drawing would turn the first one's 8s into 0s.  With explode 0 the window
// is drawn once.
TEST_F(Window, ExplodeZeroDrawsOnce) {
    fillPage(1);
    WindowArgs w{8, 20, 12, 40, 1, 15, 1, 0, -2, 1 << 1, 1 << 8, -1, "X"};
    w.draw();
    EXPECT_TRUE(cellsAre(8, 17, 13, 18, 8));
    EXPECT_TRUE(cellsAre(14, 17, 14, 39, 8));
    EXPECT_TRUE(recorder.waits.empty());
}

TEST_F(Window, CharacterShadowKinds) {
    struct Case {
        int shadow;
        unsigned char code;
        int fg, bg;
    } cases[] = {
        {-1, 176, 0, 0},    // solid black
        {1, 176, 14, 4},    // shade characters in shadowA on shadowB
        {127, 176, 14, 4},
        {219, 219, 14, 4},  // above 127: the character itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow);
        fillPage(3);
        WindowArgs w{5, 10, 6, 14, 2, 15, 1, 0, c.shadow, 14, 4, -1, ""};
        w.draw();
        for (int r = 5; r <= 7; ++r)
            for (int col = 7; col <= 8; ++col) EXPECT_TRUE(textCellShows(r, col, c.code, c.fg, c.bg));
        for (int col = 7; col <= 13; ++col) EXPECT_TRUE(textCellShows(8, col, c.code, c.fg, c.bg));
        EXPECT_TRUE(cellsAre(8, 14, 8, 80, 3));
        EXPECT_TRUE(cellsAre(4, 1, 8, 6, 3));
    }
}

// An interior given inside out cannot be reached by growing from its centre,
// and one far off the page would take forever to grow to: the call still
// ends, and writes nothing outside the page.
TEST_F(Window, StrangeInteriorsStillEnd) {
    WindowArgs insideOut{10, 30, 6, 20, 1, 15, 1, 3, 1, 0, 0, -1, "T"};
    insideOut.draw();
    EXPECT_LE(recorder.waits.size(), 10u);
    EXPECT_EQ(insideOut.explode, 0);

    const int big = 2000000000;
    WindowArgs huge{-big, -big, big, big, 2, 15, 1, -1, 1, 0, 0, 40, "HUGE"};
    huge.draw();
    WindowArgs hugeDark{-big, -big, big, big, 2, 15, 1, 0, -3, 0xFFFF, 0, 40, "HUGE"};
    hugeDark.draw();
    EXPECT_EQ(huge.top, -big);
    const std::vector<uint8_t>& vram = platform::screen().vram;
    EXPECT_TRUE(std::all_of(vram.begin() + 640 * 350, vram.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(Window, WaitScanLines) {
    struct Case {
        int32_t lines;
        int64_t micros;   // -1: no wait at all
    } cases[] = {{0, -1}, {-5, -1}, {1, 46}, {5, 229}, {21850, 1000000}, {2000000000, 91533180778}};
    for (const Case& c : cases) {
        recorder.waits.clear();
        toolkit::waitScanLines(c.lines);
        if (c.micros < 0) {
            EXPECT_TRUE(recorder.waits.empty()) << c.lines;
        } else {
            ASSERT_EQ(recorder.waits.size(), 1u) << c.lines;
            EXPECT_EQ(recorder.waits[0], c.micros) << c.lines;
        }
    }
    platform::setBackend(nullptr);
    toolkit::waitScanLines(100);   // no machine clock: returns at once
}

}  // namespace
}  // namespace toolkittest
