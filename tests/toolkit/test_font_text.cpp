// PRINTFNT: the styled line, and text from small fonts whose glyphs have
// known pixels: colours and fonts with their escapes, scale, the four
// directions, underline, justified spaces, and damaged stores.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "page_fixture.h"
#include "host/headless/headless_backend.h"
#include "host/script.h"
#include "toolkit/font_file.h"
#include "toolkit/font_text.h"

namespace toolkittest {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using Rows = std::array<uint16_t, 16>;

// A font file made in the test.
struct TestFont {
    int kind = 168, codeOffset = 0, fixedAdvance = 12, underlineRow = 14, marker = 255;
    std::vector<std::pair<Rows, int>> glyphs;   // glyph 1, 2, ...

    // 96 glyphs for the codes 32..127: every glyph blank with advance 3,
    // except the space (glyph 1: one dot at column 0 of row 8, advance 7)
    // and the ones set with `set`.
    static TestFont standard() {
        TestFont f;
        f.glyphs.assign(96, {Rows{}, 3});
        Rows space{};
        space[7] = 0x8000;
        f.glyphs[0] = {space, 7};
        return f;
    }
    void set(char code, const Rows& rows, int advance) {
        glyphs[size_t(static_cast<unsigned char>(code) - 31 - 1)] = {rows, advance};
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint16_t> words(17, 0);
        words[0] = uint16_t(fixedAdvance);
        words[1] = uint16_t(codeOffset);
        words[2] = uint16_t(marker);
        words[4] = uint16_t(underlineRow);
        words[7] = uint16_t(kind);
        for (const auto& [rows, advance] : glyphs) {
            words.insert(words.end(), rows.begin(), rows.end());
            words.push_back(uint16_t(advance));
        }
        std::vector<uint8_t> out;
        for (uint16_t w : words) {
            out.push_back(uint8_t(w & 0xFF));
            out.push_back(uint8_t(w >> 8));
        }
        return out;
    }
};

// 'A' is lopsided so that every turn shows: (0,0), (1,0), (0,1) and (15,15).
Rows letterA() {
    Rows r{};
    r[0] = 0xC000;
    r[1] = 0x8000;
    r[15] = 0x0001;
    return r;
}
// 'B' is a bar four pixels wide over all 16 rows.
Rows letterB() {
    Rows r{};
    r.fill(0xF000);
    return r;
}

TestFont standardAB(int kind = 168) {
    TestFont f = TestFont::standard();
    f.kind = kind;
    f.set('A', letterA(), 10);
    f.set('B', letterB(), 5);
    return f;
}

void addFont(toolkit::FontStore& store, const TestFont& font, int expectedId) {
    const auto bytes = font.bytes();
    int id = 0, status = 0;
    toolkit::placeFont(store, bytes.data(), bytes.size(), id, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(id, expectedId);
}

// The arguments of one drawFontText call, as the caller's variables.
struct TextArgs {
    std::string text;
    int x = 100, y = 50, colourPair = 14, fontSelect = 2, scale = 1, lineMode = 0, direction = 0;
};

class FontText : public PageTest {
protected:
    toolkit::FontStore store;
    void SetUp() override {
        PageTest::SetUp();
        addFont(store, standardAB(), 2);
    }
    void draw(TextArgs& a) {
        toolkit::drawFontText(store, a.text, a.x, a.y, a.colourPair, a.fontSelect, a.scale, a.lineMode,
                              a.direction);
    }
    void draw(const std::string& text, int x = 100, int y = 50, int colourPair = 14, int scale = 1) {
        toolkit::drawFontTextAt(store, text, x, y, colourPair, 2, scale);
    }
    // The pixels of page 0 that are not `background`, and their colours.
    static Pixels inked(int background = 0) {
        Pixels p;
        for (int y = 0; y < platform::ScreenHeight; ++y)
            for (int x = 0; x < platform::ScreenWidth; ++x)
                if (pixel(x, y) != background) p.insert({x, y});
        return p;
    }
    static Pixels inColour(int colour) {
        Pixels p;
        for (int y = 0; y < platform::ScreenHeight; ++y)
            for (int x = 0; x < platform::ScreenWidth; ++x)
                if (pixel(x, y) == colour) p.insert({x, y});
        return p;
    }
    // Glyph A's four pixels with its cell at (x, y), at scale n.
    static Pixels glyphA(int x, int y, int n = 1) {
        Pixels p;
        for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {15, 15}})
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx) p.insert({x + c * n + dx, y + r * n + dy});
        return p;
    }
    static Pixels spaceDot(int x, int y) { return {{x, y + 7}}; }
    static Pixels join(std::initializer_list<Pixels> parts) {
        Pixels all;
        for (const auto& p : parts) all.insert(p.begin(), p.end());
        return all;
    }
};

// --- the styled line --------------------------------------------------------

TEST_F(FontText, StyledLinePutsTheTopBitOnTheFirstPoint) {
    const struct {
        int x1, y1, x2, y2;
        uint16_t style;
        Pixels expected;
    } cases[] = {
        {10, 5, 25, 5, 0xA000, {{10, 5}, {12, 5}}},     // left to right
        {25, 5, 10, 5, 0xA000, {{25, 5}, {23, 5}}},     // right to left: visited from (10, 5)
        {7, 10, 7, 25, 0xA000, {{7, 10}, {7, 12}}},     // down: visited from (7, 25)
        {7, 25, 7, 10, 0xA000, {{7, 25}, {7, 23}}},     // up
        {0, 3, 39, 3, 0x8000, {{0, 3}, {16, 3}, {32, 3}}},   // the style repeats
        {4, 4, 4, 4, 0x0001, {{4, 4}}},                 // one pixel takes bit 0
        {4, 4, 4, 4, 0x8000, {}},
        {0, 0, 3, 3, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const auto& c : cases) {
        fillPage(0);
        toolkit::setLineStyle(c.style);
        toolkit::drawStyledLine(c.x1, c.y1, c.x2, c.y2, 0x1E);   // only the low 4 bits: 14
        EXPECT_EQ(inColour(14), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        EXPECT_EQ(inked().size(), c.expected.size());
    }
}

TEST_F(FontText, StyledLineBresenhamReachesBothEnds) {
    toolkit::setLineStyle(0xFFFF);
    for (auto [x1, y1, x2, y2] : {std::array{10, 10, 50, 23}, {50, 23, 10, 10}, {30, 100, 37, 60},
                                  {5, 200, 60, 199}}) {
        fillPage(0);
        toolkit::drawStyledLine(x1, y1, x2, y2, 9);
        const Pixels p = inColour(9);
        EXPECT_EQ(p.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
        EXPECT_TRUE(p.count({x1, y1}) && p.count({x2, y2}));
        // One pixel per step of the longer axis, none outside the box.
        for (auto [x, y] : p) {
            EXPECT_TRUE(x >= std::min(x1, x2) && x <= std::max(x1, x2));
            EXPECT_TRUE(y >= std::min(y1, y2) && y <= std::max(y1, y2));
        }
    }
}

TEST_F(FontText, StyledLineSkipsWhatLiesOffThePage) {
    toolkit::setLineStyle(0xFFFF);
    toolkit::drawStyledLine(-10, 5, 700, 5, 3);
    toolkit::drawStyledLine(5, -20, 5, 400, 4);
    toolkit::drawStyledLine(630, 340, 660, 370, 6);   // leaves the corner
    toolkit::drawStyledLine(-50, -50, -10, -10, 7);   // wholly off
    toolkit::setLineStyle(0x8000);
    toolkit::drawStyledLine(-3, 20, 40, 20, 8);       // the style counts from the off-page end
    toolkit::drawStyledLine(360, 300, 360, 380, 8);   // visited upward from (360, 380)
    toolkit::setLineStyle(0x0001);
    toolkit::drawStyledLine(700, 21, 600, 21, 8);     // visited from (600, 21)
    Pixels expected;
    for (int x = 0; x < 640; ++x) expected.insert({x, 5});
    for (int y = 0; y < 350; ++y) expected.insert({5, y});
    for (int i = 0; i < 10; ++i) expected.insert({630 + i, 340 + i});
    expected.insert({{13, 20}, {29, 20}, {600, 21}, {616, 21}, {632, 21}});
    expected.insert({{360, 349}, {360, 333}, {360, 317}, {360, 301}});
    EXPECT_EQ(inked(), expected);
    EXPECT_EQ(pixel(5, 5), 4);
    // Nothing spilled over to the other page either.
    const uint8_t* other = platform::pagePixels(1);
    EXPECT_EQ(std::count(other, other + 640 * 350, 0), 640 * 350);
}

// --- glyphs, colours and fonts ----------------------------------------------

TEST_F(FontText, GlyphsPaintOnlyTheirInkAndAdvance) {
    fillPage(3);
    draw("AA B");
    // A at 100, A at 110, the space's dot at 120, B at 127..130.
    Pixels expected = join({glyphA(100, 50), glyphA(110, 50), spaceDot(120, 50)});
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 4; ++c) expected.insert({127 + c, 50 + r});
    EXPECT_EQ(inked(3), expected);
    EXPECT_EQ(inColour(14), expected);
}

TEST_F(FontText, CodesTheFontDoesNotHoldDrawAsGlyph1) {
    for (const std::string& text : {std::string("A\xc8" "A"), std::string("A\nA"), std::string("A\x1b" "A"),
                                    std::string("A\x80" "A")}) {
        fillPage(0);
        draw(text);
        EXPECT_EQ(inked(), join({glyphA(100, 50), spaceDot(110, 50), glyphA(117, 50)})) << int(uint8_t(text[1]));
    }
    // An escape at the very end is an ordinary character too.
    fillPage(0);
    draw("A\x1b");
    EXPECT_EQ(inked(), join({glyphA(100, 50), spaceDot(110, 50)}));
}

TEST_F(FontText, ColourEscapeSwapsTheTwoColours) {
    TextArgs a;
    a.text = "A\x1b|A\x1b|A";
    a.colourPair = 14 + 16 * 4;
    draw(a);
    EXPECT_EQ(inColour(14), join({glyphA(100, 50), glyphA(120, 50)}));
    EXPECT_EQ(inColour(4), glyphA(110, 50));
    EXPECT_EQ(a.colourPair, 14 + 16 * 4);
    // A single colour stays a single colour.
    fillPage(0);
    a.colourPair = 14;
    draw(a);
    EXPECT_EQ(inColour(14), join({glyphA(100, 50), glyphA(110, 50), glyphA(120, 50)}));
}

TEST_F(FontText, FontEscapeSwapsFontsButKeepsTheFirstKind) {
    // Font 3 is fixed pitch (advance 12) with its own A: a full top row, and
    // a glyph advance of 4 that the first font's kind makes count.
    TestFont second = TestFont::standard();
    second.kind = 204;
    Rows top{};
    top[0] = 0xFFFF;
    second.set('A', top, 4);
    addFont(store, second, 3);
    TextArgs a;
    a.text = "A\x1b\\AA\x1b\\A";
    a.fontSelect = 2 + 16 * 3;
    draw(a);
    Pixels expected = glyphA(100, 50);
    for (int x = 0; x < 16; ++x) expected.insert({110 + x, 50}), expected.insert({114 + x, 50});
    expected.merge(glyphA(118, 50));
    EXPECT_EQ(inked(), expected);

    // Drawn with font 3 alone, its own kind rules: every glyph advances 12.
    fillPage(0);
    a.text = "AA";
    a.fontSelect = 3;
    draw(a);
    expected.clear();
    for (int x = 0; x < 16; ++x) expected.insert({100 + x, 50}), expected.insert({112 + x, 50});
    EXPECT_EQ(inked(), expected);
}

TEST_F(FontText, ScaleWidensEveryPixelAndEveryAdvance) {
    TestFont f = standardAB();
    Rows ends{};
    ends[0] = 0x8001;   // the widened halves fall in different words
    ends[1] = 0x8001;
    ends[2] = 0xFFFF;
    f.set('C', ends, 16);
    toolkit::FontStore wide;
    addFont(wide, f, 2);
    for (int n : {2, 3}) {
        fillPage(0);
        int x = 100, y = 50, colour = 14, font = 2, scale = n, line = 0, dir = 0;
        toolkit::drawFontText(wide, "AC", x, y, colour, font, scale, line, dir);
        Pixels expected = glyphA(100, 50, n);
        const int cx = 100 + 10 * n;
        for (int dy = 0; dy < 2 * n; ++dy)
            for (int d = 0; d < n; ++d) expected.insert({cx + d, 50 + dy}), expected.insert({cx + 15 * n + d, 50 + dy});
        for (int dy = 2 * n; dy < 3 * n; ++dy)
            for (int d = 0; d < 16 * n; ++d) expected.insert({cx + d, 50 + dy});
        EXPECT_EQ(inked(), expected) << "scale " << n;
        EXPECT_EQ(scale, n);
    }
    // A scale of 0 (or below) is 1 and comes back as 1.
    for (int asked : {0, -3}) {
        fillPage(0);
        TextArgs a;
        a.text = "A";
        a.scale = asked;
        draw(a);
        EXPECT_EQ(a.scale, 1);
        EXPECT_EQ(inked(), glyphA(100, 50));
    }
}

// Direction d's picture is direction 0's turned d quarter turns clockwise
// about (x - 1, y - 1), at every scale; at scale 1 the underline turns too.
TEST_F(FontText, DirectionsTurnTheWholePicture) {
    auto turn = [](const Pixels& p, int quarters, int cx, int cy) {
        Pixels out;
        for (auto [x, y] : p) {
            int dx = x - cx, dy = y - cy;
            for (int q = 0; q < quarters; ++q) std::tie(dx, dy) = std::pair{-dy, dx};
            out.insert({cx + dx, cy + dy});
        }
        return out;
    };
    const struct {
        int scale, lineMode;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {1, -1}, {1, 3}};
    for (const auto& c : cases) {
        TextArgs a;
        a.text = "AB A";
        a.x = 320;
        a.y = 175;
        a.scale = c.scale;
        a.lineMode = c.lineMode;
        fillPage(0);
        draw(a);
        const Pixels upright = inked();
        ASSERT_FALSE(upright.empty());
        for (int d = 1; d <= 3; ++d) {
            fillPage(0);
            a.direction = d;
            draw(a);
            EXPECT_EQ(inked(), turn(upright, d, 319, 174)) << "direction " << d << " scale " << c.scale
                                                           << " lineMode " << c.lineMode;
            EXPECT_EQ(a.x, 320);
            EXPECT_EQ(a.y, 175);
            EXPECT_EQ(a.direction, d);
            EXPECT_EQ(a.lineMode, c.lineMode);
        }
    }
    // Other directions draw as direction 0.
    fillPage(0);
    TextArgs a;
    a.text = "A";
    a.direction = 7;
    draw(a);
    EXPECT_EQ(inked(), glyphA(100, 50));
}

TEST_F(FontText, UnderlineRunsFromTwoPixelsBeforeThePen) {
    TextArgs a;
    a.text = "A";
    a.lineMode = -1;
    draw(a);
    // underlineRow 14 of the font; from x - 2 to the pen's end - 2.
    Pixels line;
    for (int x = 98; x <= 108; ++x) line.insert({x, 64});
    EXPECT_EQ(inked(), join({glyphA(100, 50), line}));
    // An empty text still draws the one pixel at x - 2.
    fillPage(0);
    a.text = "";
    draw(a);
    EXPECT_EQ(inked(), Pixels({{98, 64}}));
    // At scale 2 the row is twice as far down.
    fillPage(0);
    a.text = "A";
    a.scale = 2;
    draw(a);
    EXPECT_EQ(inColour(14).count({98, 78}), 1u);
    EXPECT_EQ(inColour(14).count({118, 78}), 1u);
}

TEST_F(FontText, JustifiedSpacesAdvanceAndClearBothVariables) {
    const struct {
        int lineMode, direction;
        int second, third;   // where the second and third A start
    } cases[] = {
        {-5, 2, 116, 132},    // both spaces 5 + 1
        {-5, -1, 116, 131},   // only the first one wider
        {-5, 0, 115, 130},
        {-2, 9, 113, 126},
    };
    for (const auto& c : cases) {
        fillPage(0);
        TextArgs a;
        a.text = "A A A";
        a.lineMode = c.lineMode;
        a.direction = c.direction;
        draw(a);
        // Left to right, the spaces not drawn, no underline.
        EXPECT_EQ(inked(), join({glyphA(100, 50), glyphA(c.second, 50), glyphA(c.third, 50)}))
            << c.lineMode << " " << c.direction;
        EXPECT_EQ(a.lineMode, 0);
        EXPECT_EQ(a.direction, 0);
    }
}

TEST_F(FontText, Kinds174And145PaintTheJustifiedSpaces) {
    for (int kind : {174, 145}) {
        toolkit::FontStore painted;
        addFont(painted, standardAB(kind), 2);
        fillPage(0);
        int x = 100, y = 50, colour = 14 + 16 * 4, font = 2, scale = 1, line = -4, dir = 0;
        toolkit::drawFontText(painted, "B\x1b|B B", x, y, colour, font, scale, line, dir);
        // The bar is in the colour as passed (14), on the 16 rows that end at
        // the last glyph row drawn, from the pen to the next glyph.
        const int advance = kind == 174 ? 5 : 12;
        const int barFrom = 100 + 2 * advance, barTo = barFrom + 3;
        Pixels bar;
        for (int yy = 50; yy < 66; ++yy)
            for (int xx = barFrom; xx <= barTo; ++xx) bar.insert({xx, yy});
        Pixels bFirst, bOthers;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 4; ++c) {
                bFirst.insert({100 + c, 50 + r});
                bOthers.insert({100 + advance + c, 50 + r});
                bOthers.insert({barTo + 1 + c, 50 + r});
            }
        EXPECT_EQ(inColour(14), join({bFirst, bar})) << kind;
        EXPECT_EQ(inColour(4), bOthers) << kind;
    }
}

// --- damaged fonts and stores -----------------------------------------------

TEST_F(FontText, GlyphsBeyondTheFontDrawAsGlyph1OrNothing) {
    // Only glyph 1 and 2 are in the file: 'A' (glyph 34) lies beyond it.
    TestFont shortFont = standardAB();
    shortFont.glyphs.resize(2);
    toolkit::FontStore small;
    addFont(small, shortFont, 2);
    toolkit::drawFontTextAt(small, "AAB", 100, 50, 14, 2);
    EXPECT_EQ(inked(), join({spaceDot(100, 50), spaceDot(107, 50), spaceDot(114, 50)}));

    // The same for a font whose codeOffset leaves the codes past its glyphs
    // (1: 256 glyphs wanted), or before its first (-100).
    for (int offset : {1, -100}) {
        TestFont odd = shortFont;
        odd.codeOffset = offset;
        toolkit::FontStore s;
        addFont(s, odd, 2);
        fillPage(0);
        toolkit::drawFontTextAt(s, "AA", 100, 50, 14, 2);
        EXPECT_EQ(inked(), join({spaceDot(100, 50), spaceDot(107, 50)})) << offset;
    }

    // A file too short for even glyph 1 draws nothing, and the directory's
    // end counts, not the store's: a font cut short by its directory entry.
    TestFont none = standardAB();
    none.glyphs.clear();
    none.glyphs.push_back({letterB(), 5});   // half a glyph 1 survives below
    auto bytes = none.bytes();
    bytes.resize(34 + 20);
    toolkit::FontStore tiny;
    int id = 0, status = 0;
    toolkit::placeFont(tiny, bytes.data(), bytes.size(), id, status);
    ASSERT_EQ(status, 0);
    fillPage(0);
    int x = 100, y = 50, colour = 14, font = 2, scale = 2, line = -1, dir = 0;
    toolkit::drawFontText(tiny, "AB", x, y, colour, font, scale, line, dir);
    EXPECT_EQ(inked(), Pixels({{98, 50 + 28}}));   // just the underline of an empty advance

    toolkit::FontStore cut = store;
    cut.element[3] = int16_t(10 + 17 + 17 * 2);   // glyphs 1 and 2 only
    fillPage(0);
    toolkit::drawFontTextAt(cut, "A", 100, 50, 14, 2);
    EXPECT_EQ(inked(), spaceDot(100, 50));
}

TEST_F(FontText, DirectoryValuesOutsideTheStoreDrawNothing) {
    for (int16_t d : {int16_t(-5), int16_t(30000), int16_t(store.upperBound() - 3)}) {
        toolkit::FontStore bad = store;
        bad.element[2] = d;
        fillPage(0);
        TextArgs a;
        a.text = "AB";
        a.lineMode = -1;
        toolkit::drawFontText(bad, a.text, a.x, a.y, a.colourPair, a.fontSelect, a.scale, a.lineMode,
                              a.direction);
        EXPECT_TRUE(inked().empty()) << d;
        EXPECT_EQ(a.x, 100);
        EXPECT_EQ(a.y, 50);
    }
    // Identifiers that are no font of the store, alone or swapped in.
    for (int select : {0, 1, 10, 15, -1, 200, 2 + 16 * 11}) {
        fillPage(0);
        TextArgs a;
        a.text = "A\x1b\\A";
        a.fontSelect = select;
        draw(a);
        EXPECT_EQ(inked(), select == 2 + 16 * 11 ? glyphA(100, 50) : Pixels{}) << select;
    }
    toolkit::FontStore empty;
    toolkit::drawFontTextAt(empty, "A", 100, 50, 14, 2);
}

TEST_F(FontText, TextNearTheEdgesStaysOnThePage) {
    // B at x = 637 has three pixels on the page; the fourth must not reach
    // the start of the next row.
    draw("B", 637, 10);
    Pixels expected;
    for (int r = 0; r < 16; ++r)
        for (int c = 637; c < 640; ++c) expected.insert({c, 10 + r});
    EXPECT_EQ(inked(), expected);
    // Every direction and scale at the corners: nothing leaves the page.
    for (int dir = 0; dir <= 3; ++dir)
        for (int n = 1; n <= 3; ++n)
            for (auto [x, y] : {std::pair{-20, -20}, {630, 340}, {0, 349}, {639, 0}}) {
                TextArgs a;
                a.text = "AB AB";
                a.x = x;
                a.y = y;
                a.scale = n;
                a.direction = dir;
                a.lineMode = -1;
                draw(a);
            }
    const uint8_t* other = platform::pagePixels(1);
    EXPECT_EQ(std::count(other, other + 640 * 350, 0), 640 * 350);
}

// --- the game's own font ------------------------------------------------------

TEST(GameFont, LevelFieldInksInsideItsBox) {
    platform::setBackend(nullptr);
    platform::resetMachine();
    platform::setGraphicsMode();
    toolkit::FontStore store;
    int id = 0, status = 0;
    toolkit::loadFont(store, "KELPAR", id, status);   // the build folder holds KELPAR.JFT
    ASSERT_EQ(status, 0);
    ASSERT_EQ(id, 2);
    toolkit::drawFontTextAt(store, "LEVEL: 1", 521, 279, 1, id);
    int inside = 0, outside = 0;
    const uint8_t* page = platform::pagePixels(0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (page[y * 640 + x] != 0) ++(x >= 519 && x <= 607 && y >= 283 && y <= 294 ? inside : outside);
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

// --- a kind the renderer does not know ----------------------------------------

// The headless machine with one key a second in; the text screen as it was
// while the program waited for it.
class WatchingBackend : public platform::headless::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    std::vector<platform::TextCell> seen;
    void waitUntil(int64_t untilMicros) override {
        if (seen.empty() && !platform::screen().graphicsMode)
            seen.assign(platform::screen().text.begin(), platform::screen().text.end());
        HeadlessBackend::waitUntil(untilMicros);
    }
};

TEST(FontKind, AnUnknownKindEndsTheProgramAfterTheFirstGlyph) {
    platform::Script script;
    std::string error;
    ASSERT_TRUE(platform::parseScript("at 1 key 13 28\n", script, error)) << error;
    WatchingBackend backend(script, 60'000'000);
    platform::setBackend(&backend);
    platform::resetMachine();
    platform::setGraphicsMode();
    toolkit::FontStore store;
    addFont(store, standardAB(17), 2);

    // No glyph, no verdict.
    toolkit::drawFontTextAt(store, "", 100, 50, 14, 2);
    int status = -1;
    try {
        toolkit::drawFontTextAt(store, "AA", 100, 50, 14, 2);
    } catch (const platform::QuitRequested& ended) {
        status = ended.status;
    }
    platform::setBackend(nullptr);
    EXPECT_EQ(status, 1);
    // The graphics page still holds the first A, and nothing of the second.
    const uint8_t* page = platform::pagePixels(0);
    EXPECT_EQ(page[50 * 640 + 100], 14);
    EXPECT_EQ(page[65 * 640 + 115], 14);
    EXPECT_EQ(page[50 * 640 + 110], 0);
    EXPECT_FALSE(platform::screen().graphicsMode);
    ASSERT_FALSE(backend.seen.empty());
    std::string row10;
    for (int c = 0; c < platform::TextColumns; ++c) row10 += char(backend.seen[9 * platform::TextColumns + c].character);
    EXPECT_NE(row10.find("The font file is damaged (font kind 17 is not known)."), std::string::npos) << row10;
}

}  // namespace
}  // namespace toolkittest
