// The 8 x 14 character set and the build tool that makes it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/charset.h"

namespace {

uint8_t glyphRow(int code, int row) { return platform::characterSet[code * platform::CharHeight + row]; }

int inkCount(int code) {
    int n = 0;
    for (int r = 0; r < platform::CharHeight; ++r) n += std::popcount(glyphRow(code, r));
    return n;
}

TEST(CharacterSet, BlanksLettersShadesAndBlocks) {
    for (int code : {0, 32, 255}) EXPECT_EQ(inkCount(code), 0) << code;
    for (int code : {int('A'), int('g'), int('0'), int('#'), 1, 3, 127, 130, 225, 254}) EXPECT_GT(inkCount(code), 4) << code;
    EXPECT_NE(std::memcmp(&platform::characterSet['A' * 14], &platform::characterSet['B' * 14], 14), 0);
    // The three shades grow darker: 25 %, 50 %, 75 % of the cell.
    EXPECT_EQ(inkCount(176), 8 * 14 / 4);
    EXPECT_EQ(inkCount(177), 8 * 14 / 2);
    EXPECT_EQ(inkCount(178), 8 * 14 * 3 / 4);
    EXPECT_EQ(inkCount(219), 8 * 14);
    for (int r = 0; r < 14; ++r) {
        EXPECT_EQ(glyphRow(220, r), r >= 7 ? 0xFF : 0x00);
        EXPECT_EQ(glyphRow(223, r), r < 7 ? 0xFF : 0x00);
        EXPECT_EQ(glyphRow(221, r), 0xF0);
        EXPECT_EQ(glyphRow(222, r), 0x0F);
        // Shades tile: the pattern alternates across the boundary of two cells too.
        EXPECT_NE(glyphRow(176, r), glyphRow(176, (r + 1) % 14));
    }
}

// Apart from the three blanks every code has a picture of its own: a font
// that shows a symbol as a blank or as another code's glyph (the solid
// triangles as arrows, the pilcrow as a blank) must not come through.
TEST(CharacterSet, EveryCodeButTheBlanksHasItsOwnGlyph) {
    for (int code = 1; code < 255; ++code) {
        if (code == 32) continue;
        SCOPED_TRACE(testing::Message() << "code " << code);
        EXPECT_GT(inkCount(code), 0);
        for (int other = code + 1; other < 255; ++other)
            EXPECT_NE(std::memcmp(&platform::characterSet[code * 14], &platform::characterSet[other * 14], 14), 0)
                << "same glyph as " << other;
    }
    // The solid triangles: one solid row at their widest, narrowing away from it.
    EXPECT_EQ(glyphRow(30, 9), 0xFE);   // ▲ widest at the bottom
    EXPECT_EQ(glyphRow(31, 3), 0xFE);   // ▼ widest at the top
    EXPECT_EQ(glyphRow(16, 6), 0xFE);   // ► widest at its middle row
    EXPECT_EQ(glyphRow(17, 6), 0xFE);   // ◄
}

TEST(CharacterSet, SingleLinesRunThroughTheCentre) {
    for (int r = 0; r < 14; ++r) {
        EXPECT_EQ(glyphRow(196, r), r == 6 ? 0xFF : 0x00) << "row " << r;   // ─
        EXPECT_EQ(glyphRow(179, r), 0x18) << "row " << r;                    // │
    }
}

// Every box-drawing character meets the cell edges exactly where its
// neighbours do: an arm of weight 1 or 2 shows the single or double line's
// pixels on that edge, a side without an arm is blank there.  So any two
// characters put side by side join without a seam or a gap.
TEST(CharacterSet, BoxDrawingJoinsCellToCell) {
    // Arms up, down, left, right of codes 179..218: 0 none, 1 single, 2 double.
    const char* arms[40] = {
        "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",   // │┤╡╢╖╕╣║
        "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",   // ╗╝╜╛┐└┴┬
        "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",   // ├─┼╞╟╚╔╩
        "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",   // ╦╠═╬╧╨╤╥
        "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",   // ╙╘╒╓╫╪┘┌
    };
    const uint8_t verticalEdge[3] = {0x00, 0x18, 0x36};   // pixels on the top or bottom row
    const uint16_t horizontalEdge[3] = {0, 1 << 6, 1 << 5 | 1 << 7};   // rows on the left or right column
    for (int code = 179; code <= 218; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const char* a = arms[code - 179];
        uint16_t leftRows = 0, rightRows = 0;
        for (int r = 0; r < 14; ++r) {
            if (glyphRow(code, r) & 0x80) leftRows |= uint16_t(1 << r);
            if (glyphRow(code, r) & 0x01) rightRows |= uint16_t(1 << r);
        }
        EXPECT_EQ(glyphRow(code, 0), verticalEdge[a[0] - '0']);
        EXPECT_EQ(glyphRow(code, 13), verticalEdge[a[1] - '0']);
        EXPECT_EQ(leftRows, horizontalEdge[a[2] - '0']);
        EXPECT_EQ(rightRows, horizontalEdge[a[3] - '0']);
    }
}

// --- the build tool ---------------------------------------------------------

const std::string Tool = KELPAR_BUILD_DIR "/kelpar-mkcharset";

// A file name of this test run's own (tests may run side by side).
std::string tempPath(const std::string& name) {
    return testing::TempDir() + "kelpar_charset_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

int runTool(const std::string& args, std::string& errors) {
    std::string errorFile = tempPath("stderr.txt");
    int status = std::system((Tool + " " + args + " 2>" + errorFile + " >/dev/null").c_str());
    std::ifstream in(errorFile);
    std::stringstream s;
    s << in.rdbuf();
    errors = s.str();
    return status;
}

// The 256 x 14 bytes of a generated source file.
std::vector<int> readGeneratedSet(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::vector<int> bytes;
    for (size_t at = text.find("0x", text.find("= {")); at != std::string::npos; at = text.find("0x", at + 2))
        bytes.push_back(std::stoi(text.substr(at + 2, 2), nullptr, 16));
    return bytes;
}

// A PSF2 font of `height`-row glyphs with a Unicode table: glyph i has the
// rows rows[i] and stands for the character chars[i].
void writePsf2(const std::string& path, int height, const std::vector<std::vector<uint8_t>>& rows,
               const std::vector<std::string>& charsUtf8) {
    std::vector<uint8_t> f;
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
    };
    word(0x864AB572), word(0), word(32), word(1), word(uint32_t(rows.size())), word(uint32_t(height)),
        word(uint32_t(height)), word(8);
    for (const auto& g : rows) f.insert(f.end(), g.begin(), g.end());
    for (const auto& c : charsUtf8) {
        f.insert(f.end(), c.begin(), c.end());
        f.push_back(0xFF);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), long(f.size()));
}

TEST(CharsetTool, FitsOtherFontSizesAndFallsBackForMissingCharacters) {
    struct Case {
        int height;
        bool hasReplacement;
        // Which source row each of the 14 rows of a glyph comes from.
        int sourceRow(int r) const { return height == 16 ? r + 1 : r * height / 14; }
    } cases[] = {{16, true}, {7, false}, {14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows");
        std::vector<uint8_t> letter, replacement;
        for (int r = 0; r < c.height; ++r) {
            letter.push_back(uint8_t(r + 1));          // every row different
            replacement.push_back(uint8_t(0x80 | r));
        }
        std::string font = tempPath("font.psf"), out = tempPath("out.cpp"), errors;
        if (c.hasReplacement)
            writePsf2(font, c.height, {letter, replacement}, {"A", "\xEF\xBF\xBD"});
        else
            writePsf2(font, c.height, {letter}, {"A"});
        ASSERT_EQ(runTool(font + " " + out, errors), 0) << errors;
        EXPECT_NE(errors.find("not in"), std::string::npos);   // it names what it lacked
        std::vector<int> set = readGeneratedSet(out);
        ASSERT_EQ(set.size(), 256u * 14);
        for (int r = 0; r < 14; ++r) {
            EXPECT_EQ(set['A' * 14 + r], c.sourceRow(r) + 1) << "row " << r;
            EXPECT_EQ(set['B' * 14 + r], c.hasReplacement ? (0x80 | c.sourceRow(r)) : 0) << "row " << r;
            EXPECT_EQ(set[0 * 14 + r], 0);
            // Lines, shades and blocks do not depend on the font.
            EXPECT_EQ(set[196 * 14 + r], glyphRow(196, r));
            EXPECT_EQ(set[201 * 14 + r], glyphRow(201, r));
            EXPECT_EQ(set[177 * 14 + r], glyphRow(177, r));
        }
        // The same font gives the same file.
        std::string again = tempPath("again.cpp");
        ASSERT_EQ(runTool(font + " " + again, errors), 0);
        EXPECT_EQ(readGeneratedSet(again), set);
        for (const std::string& f : {font, out, again, tempPath("stderr.txt")}) std::remove(f.c_str());
    }
}

TEST(CharsetTool, UnreadableFontFailsWithAMessage) {
    std::string notAFont = tempPath("notafont.psf");
    std::ofstream(notAFont) << "hello, this is text";
    struct Case {
        std::string font, message;
    } cases[] = {{tempPath("missing.psf.gz"), "cannot open"}, {notAFont, "not a console font"}};
    for (const Case& c : cases) {
        std::string out = tempPath("never.cpp"), errors;
        std::remove(out.c_str());
        EXPECT_NE(runTool(c.font + " " + out, errors), 0) << c.font;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(std::ifstream(out).good()) << "no output is written";
    }
    std::remove(notAFont.c_str());
    std::remove(tempPath("stderr.txt").c_str());
}

}  // namespace
