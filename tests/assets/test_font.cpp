// KELPAR.JFT as the build makes it: its layout, its glyph cells, and whether
// the program's texts fit where the screens draw them.
#include <gtest/gtest.h>

#include "host/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 96;   // codes 32..127

std::vector<uint8_t> readFontFile() {
    std::ifstream in(KELPAR_BUILD_DIR "/KELPAR.JFT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontFile : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = readFontFile();
        ASSERT_EQ(bytes.size(), size_t(34 + kGlyphs * 34)) << "KELPAR.JFT missing or of the wrong length";
    }
    // Word w (from 1) of the header.
    int header(int w) const { return bytes[2 * (w - 1)] | bytes[2 * (w - 1) + 1] << 8; }
    // Glyph g (from 1) word w (from 1): rows 1..16, advance 17.
    int glyphWord(int g, int w) const {
        size_t at = size_t(34 * g + 2 * (w - 1));
        return bytes[at] | bytes[at + 1] << 8;
    }
    // The glyph a character draws with (codes outside 32..127 draw glyph 1).
    int glyphOf(unsigned char c) const {
        int g = c - 31;
        return g < 1 || g > kGlyphs ? 1 : g;
    }
    int advance(unsigned char c) const { return glyphWord(glyphOf(c), 17); }
    int width(const std::string& text, int scale = 1) const {
        int w = 0;
        for (unsigned char c : text) w += advance(c) * scale;
        return w;
    }
    // Ink rows (0..15) of a character's cell, as first and last; -1 when blank.
    std::pair<int, int> inkRows(unsigned char c) const {
        int first = -1, last = -1;
        for (int r = 0; r < 16; ++r)
            if (glyphWord(glyphOf(c), r + 1)) {
                if (first < 0) first = r;
                last = r;
            }
        return {first, last};
    }

    // A tiny left-to-right renderer over a 640 x 350 attribute page, drawing
    // as the game's renderer does: the cell's top-left pixel at (x, y), every
    // pixel of a glyph row `scale` times wider and taller.
    std::vector<uint8_t> page = std::vector<uint8_t>(640 * 350, 0);
    void drawText(const std::string& text, int x, int y, int colour, int scale = 1) {
        int pen = x;
        for (unsigned char c : text) {
            int g = glyphOf(c);
            for (int r = 0; r < 16; ++r) {
                int bits = glyphWord(g, r + 1);
                for (int j = 0; j < 16; ++j) {
                    if (!(bits >> (15 - j) & 1)) continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            int px = pen + j * scale + dx, py = y + r * scale + dy;
                            if (px >= 0 && px < 640 && py >= 0 && py < 350) page[py * 640 + px] = uint8_t(colour);
                        }
                }
            }
            pen += glyphWord(g, 17) * scale;
        }
    }
    void fillBox(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) page[y * 640 + x] = uint8_t(colour);
    }
    // Pixels of `colour` outside the rectangle (x1, y1)-(x2, y2).
    int countOutside(int colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (page[y * 640 + x] == colour && (x < x1 || x > x2 || y < y1 || y > y2)) ++n;
        return n;
    }

    std::vector<uint8_t> bytes;
};

TEST_F(FontFile, HeaderDescribesAProportionalFontOfCodes32To127) {
    EXPECT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(header(2), 0) << "codeOffset 0 stands for -31: code 32 is glyph 1";
    EXPECT_EQ(bytes[4], 255);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(header(8), 168) << "fontKind: proportional";
    EXPECT_GE(header(5), 13) << "the underline lies below the capitals";
    EXPECT_LE(header(5), 15) << "the underline lies within the 16-row cell";
}

TEST_F(FontFile, EveryGlyphHasAnAdvanceAndKeepsItsInkWithinIt) {
    for (int c = 32; c <= 127; ++c) {
        SCOPED_TRACE("code " + std::to_string(c));
        int adv = advance(uint8_t(c));
        EXPECT_GE(adv, 1);
        EXPECT_LE(adv, 16);
        int columns = 0;
        for (int r = 1; r <= 16; ++r) columns |= glyphWord(glyphOf(uint8_t(c)), r);
        if (c == 32) {
            EXPECT_EQ(columns, 0) << "the space draws nothing";
            continue;
        }
        ASSERT_NE(columns, 0) << "a printable character draws something";
        EXPECT_TRUE(columns & 0x8000) << "ink starts at the glyph's left edge";
        int rightmost = 15;
        while (!(columns >> (15 - rightmost) & 1)) --rightmost;
        EXPECT_LT(rightmost, adv - 1) << "at least one blank column before the next glyph";
    }
    EXPECT_GE(advance(' '), 4);
}

TEST_F(FontFile, CapitalsAndDigitsFillTheValueBoxesAndDescendersStayInTheCell) {
    // The value boxes are 12 rows tall at y+3..y+14 of text drawn at y, and
    // the level label's shadow one row lower must stay inside its box too.
    for (char c : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")) {
        SCOPED_TRACE(std::string("character ") + c);
        auto [top, bottom] = inkRows(uint8_t(c));
        EXPECT_GE(top, 4);
        EXPECT_LE(bottom, 13);
        EXPECT_GE(bottom - top, 8) << "capitals are at least 9 rows tall";
    }
    auto [xTop, xBottom] = inkRows('x');
    EXPECT_EQ(xBottom, inkRows('H').second) << "lower case stands on the capitals' baseline";
    EXPECT_GT(xTop, inkRows('H').first);
    for (char c : std::string("gjpqy")) {
        SCOPED_TRACE(std::string("character ") + c);
        EXPECT_GT(inkRows(uint8_t(c)).second, inkRows('H').second) << "descends below the baseline";
        EXPECT_LE(inkRows(uint8_t(c)).second, 15);
    }
}

TEST_F(FontFile, ProgramTextsEndWithinTheirAreas) {
    struct Case {
        const char* text;
        int x, scale, limit;   // the text must end at x + width <= limit
    };
    const Case cases[] = {
        // results and completion screens inside the board area (to x 603)
        {"POINTS NEEDED TO CONTINUE :  12345", 260, 1, 603},
        {"BONUS POINTS SCORED :  12345", 260, 1, 603},
        {"You have completed all thirty levels", 260, 1, 603},
        {"You may now consider yourself a ", 260, 1, 603},
        {"BOAT DID NOT FINISH IN END SQUARE", 250, 1, 603},
        {"YOU DID NOT QUALIFY FOR LEVEL 30", 260, 1, 603},
        {"KELPAR RESULTS", 260, 2, 603},
        {"BONUS LEVEL OVER", 249, 2, 603},
        {"LEVEL 30 OVER", 300, 2, 603},
        {"BONUS ROUND", 300, 2, 603},
        {" 123456", 352, 2, 570},   // the score, erased by the box to x 570
        {" SOUND IS OFF", 290, 2, 603},
        {"GAME PAUSED", 300, 2, 603},
        {" PLAY AGAIN ?", 290, 2, 603},
        {"KELPAR SCORES", 270, 2, 603},
        {"Your Score is in the TOP TEN !!!", 278, 1, 603},
        // the quit dialog's inner panel ends at x 562
        {" QUIT GAME ?", 294, 2, 562},
        {" <Y>ES   <N>O", 294, 2, 562},
        {"Lft Button      Rgt Button", 308, 1, 562},
        // the boat-facts window's grey interior ends at x 599
        {"CLICK MOUSE FOR", 260, 2, 599},
        {"TO BEGIN PLAY", 280, 2, 599},
        {"BONUS ROUND !!!", 280, 2, 599},
        {"MUST end your boat", 247, 2, 599},
        {"in ending square !", 247, 2, 599},
        // the message strip (350,2)-(496,17) and the level label box to x 607
        {"DOUBLE POINTS !", 350, 1, 497},
        {" WHIRLPOOL !", 350, 1, 497},
        {"LEVEL: 30", 522, 1, 608},
        // value fields end at x 608
        {" 99999", 554, 1, 609},
        {" NONE", 554, 1, 609},
    };
    for (const Case& c : cases)
        EXPECT_LE(c.x + width(c.text, c.scale), c.limit) << '"' << c.text << "\" at x " << c.x;
}

TEST_F(FontFile, TopTenHeaderWordsStandOverTheirColumns) {
    // "    NAME  SCORE  LEVEL     DATE" at x 256 over the columns at 295
    // (initials), 351 (score), 420 (level) and 475 (a 10-character date).
    const std::string headerText = "    NAME  SCORE  LEVEL     DATE";
    std::vector<int> starts;
    int pen = 256;
    for (size_t i = 0; i < headerText.size(); ++i) {
        if (headerText[i] != ' ' && (i == 0 || headerText[i - 1] == ' ')) starts.push_back(pen);
        pen += advance(uint8_t(headerText[i]));
    }
    ASSERT_EQ(starts.size(), 4u);
    const int columns[] = {295, 351, 420};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(starts[k], columns[k], 12) << "header word " << k + 1;
    int dateEnd = 475 + width("12-31-1990");
    EXPECT_GE(starts[3], 475) << "DATE starts over the dates";
    EXPECT_LE(pen, dateEnd) << "DATE ends over the dates";
}

TEST_F(FontFile, ValueFieldTextStaysInsideItsBox) {
    // Each field's box is cleared and the number drawn 4 pixels to its left
    // with a leading space; the level label has a shadow one pixel down-right.
    struct Field {
        const char* text;
        int x, y, x1, y1, x2, y2;
    };
    const Field fields[] = {
        {" 12345", 554, 297, 558, 300, 608, 311},
        {" NONE", 554, 297, 558, 300, 608, 311},
        {" 99999", 554, 327, 558, 330, 608, 341},
        {"LEVEL: 30", 521, 279, 519, 283, 607, 294},
        {"LEVEL: 30", 522, 280, 519, 283, 607, 294},
        {"BONUS", 535, 280, 519, 283, 607, 294},
    };
    for (const Field& f : fields) {
        std::fill(page.begin(), page.end(), 0);
        drawText(f.text, f.x, f.y, 15);
        EXPECT_EQ(countOutside(15, f.x1, f.y1, f.x2, f.y2), 0) << '"' << f.text << "\" at " << f.x << "," << f.y;
    }
}

// The sample picture of the font at scale 1 and 2, with the lines of the
// results screen, written as a PNG into the test's scratch home (and, for a
// person to look at, to the file KELPAR_FONT_SAMPLE names): every printable
// character of the set leaves ink between its pen position and the next,
// and the file reads back as a PNG of the whole picture.
TEST_F(FontFile, SamplePicture) {
    const char* wanted = std::getenv("KELPAR_FONT_SAMPLE");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string path = wanted ? wanted : std::string(home) + "/font-sample.png";
    fillBox(0, 0, 639, 349, 1);
    std::string all;
    for (int c = 32; c < 128; ++c) all += char(c);
    drawText(all.substr(0, 48), 4, 2, 15);
    drawText(all.substr(48), 4, 18, 15);
    // The set at scale 1: each character's own columns of the two lines.
    for (int line = 0; line < 2; ++line) {
        int pen = 4;
        for (char ch : all.substr(size_t(48 * line), 48)) {
            const int adv = advance(uint8_t(ch));
            int ink = 0;
            for (int y = 2 + 16 * line; y < 18 + 16 * line; ++y)
                for (int x = pen; x < pen + adv && x < 640; ++x) ink += page[y * 640 + x] == 15;
            if (ch == ' ')
                EXPECT_EQ(ink, 0) << "the space";
            else
                EXPECT_GT(ink, 0) << "code " << int(uint8_t(ch)) << " at x " << pen;
            pen += adv;
        }
        EXPECT_LE(pen, 640) << "line " << line + 1 << " of the set fits the screen";
    }
    drawText(all.substr(0, 32), 4, 36, 14, 2);
    drawText(all.substr(32, 32), 4, 70, 14, 2);
    drawText(all.substr(64), 4, 104, 14, 2);
    fillBox(235, 140, 603, 272, 1);
    drawText("KELPAR RESULTS", 261, 141, 0, 2);
    drawText("KELPAR RESULTS", 260, 140, 14, 2);
    drawText("POINTS NEEDED TO CONTINUE :  1234", 261, 181, 4);
    drawText("POINTS NEEDED TO CONTINUE :  1234", 260, 180, 12);
    drawText("You have completed all thirty levels", 260, 200, 14);
    drawText("    NAME  SCORE  LEVEL     DATE", 256, 220, 14);
    drawText(" 1:", 260, 235, 15);
    drawText("ABC", 295, 235, 15);
    drawText(" 12345", 351, 235, 15);
    drawText(" 30", 420, 235, 15);
    drawText("12-22-1990", 475, 235, 15);
    drawText("Master Skipper at Kelpar !", 260, 252, 14);
    fillBox(558, 300, 608, 311, 12);
    drawText(" 1234", 554, 297, 0);
    fillBox(519, 283, 607, 294, 15);
    drawText("LEVEL: 7", 522, 280, 9);
    drawText("LEVEL: 7", 521, 279, 1);
    drawText("The quick brown fox jumps over the lazy dog.", 4, 300, 15);
    drawText("Sphinx of black quartz, judge my vow!", 4, 316, 11, 1);
    static const uint8_t ega[16][3] = {
        {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
        {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
    };
    // Each pixel twice as tall, as a 4:3 monitor shows 640 x 350.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 640; ++x)
            for (int k = 0; k < 3; ++k) rgb.push_back(ega[page[(y / 2) * 640 + x] & 15][k]);
    std::string error;
    ASSERT_TRUE(platform::writePng(path, 640, 700, rgb, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(png.size(), 33u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    auto word = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(word(16), 640u);
    EXPECT_EQ(word(20), 700u);
}

}  // namespace
