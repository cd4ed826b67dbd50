// KELPAR.JFT, the proportional font in which the game writes its texts in
// graphics mode: the status fields, results, score table and prompts.
//
// The file is a header of 17 little-endian words and 96 glyph records of 17
// words for the codes 32 to 127: 16 pixel rows (most significant bit is the
// leftmost pixel) and the advance.  The glyph images come from the 8 x 14
// VGA console font, the face of the EGA's own characters; each glyph is moved
// to the left edge of its cell, two rows down so that the capitals fill the
// value boxes of the status panel, and given an advance of its inked width
// plus the letter spacing.  The space is as wide as a capital, so that the
// words of the top-ten header stand over the columns below them.
#include "data_files.h"

#include "canvas.h"
#include "platform/screen.h"
#include "psf.h"
#include "toolkit/font_file.h"
#include "toolkit/font_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace assets {

namespace {

constexpr const char* kSourceFont = KELPAR_CONSOLE_FONT_DIR "/Uni2-VGA14.psf.gz";

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 96;       // codes 32..127
constexpr int kRows = 16;
constexpr int kLetterSpacing = 2;     // blank columns after a glyph's ink
constexpr int kSpaceAdvance = 9;      // as wide as a capital
constexpr int kCapitalTop = 4;        // capitals fill rows 4..13 of the cell
constexpr int kUnderlineRow = 15;     // one blank row under the baseline

constexpr uint16_t kFixedAdvance = 9;
constexpr uint16_t kCodeOffset = 0;   // read as -31: code 32 is glyph 1
constexpr uint16_t kFileMarker = 255;
constexpr uint16_t kKindProportional = 168;

struct Glyph {
    std::array<uint16_t, kRows> rows{};
    uint16_t advance = 0;
};

// Code 127 is the little house of the PC character set; the console font
// has none, so it is drawn here (rows 4..13, like a capital).
constexpr std::array<uint16_t, 10> kHouse = {
    0x1000, 0x3800, 0x6C00, 0xC600, 0x8200, 0x8200, 0x8200, 0x8200, 0x8200, 0xFE00,
};

// Places a source glyph (rows of `width` bits, leftmost pixel in the top bit)
// into a 16 x 16 cell: ink moved to the left edge, rows moved down by `shift`
// as far as the cell allows.
Glyph placeGlyph(const std::vector<uint32_t>& source, int width, int shift) {
    Glyph glyph;
    uint32_t columns = 0;
    int lastRow = -1;
    for (size_t r = 0; r < source.size(); ++r) {
        columns |= source[r];
        if (source[r]) lastRow = int(r);
    }
    if (columns == 0) return glyph;
    int left = 0;
    while (!(columns >> (width - 1 - left) & 1)) ++left;
    int right = width - 1;
    while (!(columns >> (width - 1 - right) & 1)) --right;
    int inkWidth = right - left + 1;
    if (inkWidth > kRows - kLetterSpacing) inkWidth = kRows - kLetterSpacing;

    if (lastRow + shift > kRows - 1) shift = kRows - 1 - lastRow;
    for (size_t r = 0; r < source.size(); ++r) {
        int row = int(r) + shift;
        if (row < 0 || row >= kRows || !source[r]) continue;
        // Leftmost inked column to bit 15.
        uint64_t bits = uint64_t(source[r]) << (64 - width + left);
        glyph.rows[row] = uint16_t(bits >> 48);
    }
    glyph.advance = uint16_t(inkWidth + kLetterSpacing);
    return glyph;
}

void putWord(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(uint8_t(w & 0xFF));
    out.push_back(uint8_t(w >> 8));
}

}  // namespace

bool makeFont(std::vector<uint8_t>& bytes, std::string& error) {
    fontsource::ConsoleFont source;
    if (!fontsource::loadConsoleFont(kSourceFont, source, error)) return false;
    if (source.width > 16 || source.height > 32) {
        error = std::string(kSourceFont) + " has " + std::to_string(source.width) + " x " +
                std::to_string(source.height) + " glyphs, too large";
        return false;
    }
    // The rows to move every glyph down so that the capitals start on row 4.
    const std::vector<uint32_t>* capital = source.find(U'H');
    int capitalTop = 0;
    if (capital)
        while (capitalTop < int(capital->size()) && !(*capital)[capitalTop]) ++capitalTop;
    int shift = kCapitalTop - capitalTop;

    std::vector<Glyph> glyphs(kGlyphCount);
    for (int g = 0; g < kGlyphCount; ++g) {
        char32_t code = char32_t(kFirstCode + g);
        if (code == U' ') {
            glyphs[g].advance = kSpaceAdvance;
            continue;
        }
        if (code == 127) {
            for (size_t r = 0; r < kHouse.size(); ++r) glyphs[g].rows[kCapitalTop + r] = kHouse[r];
            glyphs[g].advance = 7 + kLetterSpacing;
            continue;
        }
        const std::vector<uint32_t>* rows = source.find(code);
        if (!rows) {
            error = std::string(kSourceFont) + " has no glyph for code " + std::to_string(int(code));
            return false;
        }
        glyphs[g] = placeGlyph(*rows, source.width, shift);
        if (glyphs[g].advance == 0) glyphs[g].advance = kSpaceAdvance;
    }

    bytes.clear();
    std::array<uint16_t, 17> header{};
    header[0] = kFixedAdvance;
    header[1] = kCodeOffset;
    header[2] = kFileMarker;
    header[4] = kUnderlineRow;
    header[7] = kKindProportional;
    for (uint16_t w : header) putWord(bytes, w);
    for (const Glyph& glyph : glyphs) {
        for (uint16_t w : glyph.rows) putWord(bytes, w);
        putWord(bytes, glyph.advance);
    }
    return true;
}

bool writeFont(const std::string& outDir) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!makeFont(bytes, error)) {
        std::cerr << "kelpar-assets: KELPAR.JFT: " << error << "\n";
        return false;
    }
    std::string path = outDir + "/KELPAR.JFT";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "kelpar-assets: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// The text goes through the game's own renderer: the canvas is put on the
// machine's drawing page, the text drawn there, and the page taken back.
void drawFontFileText(Canvas& c, const std::vector<uint8_t>& font, int x, int y,
                      const std::string& text, int colour, int scale) {
    toolkit::FontStore store;
    int fontId = 0, status = 0;
    toolkit::placeFont(store, font.data(), font.size(), fontId, status);
    if (status != 0) return;
    platform::setDrawPage(0);
    uint8_t* page = platform::pagePixels(0);
    const int width = std::min(c.width, platform::ScreenWidth);
    const int height = std::min(c.height, platform::ScreenHeight);
    for (int row = 0; row < height; ++row)
        std::copy_n(&c.pixels[size_t(row) * c.width], width, page + row * platform::ScreenWidth);
    toolkit::drawFontTextAt(store, text, x, y, colour, fontId, scale);
    for (int row = 0; row < height; ++row)
        std::copy_n(page + row * platform::ScreenWidth, width, &c.pixels[size_t(row) * c.width]);
}

}  // namespace assets
