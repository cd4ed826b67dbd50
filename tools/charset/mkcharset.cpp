// Makes the adapter's 8 x 14 graphics character set (code page 437) at build
// time and writes it as C++ source defining platform::characterSet.
//
//   kelpar-mkcharset FONT OUTPUT.cpp [--show]
//
// FONT is a Linux console font (PSF1 or PSF2, plain or gzip-compressed) with
// a Unicode table; every code is looked up through our code page 437 table.
// The shades, the blocks and the box-drawing characters are drawn here, so
// that they tile without seams from cell to cell whatever the font does; so
// are the four solid triangles and the pilcrow, which fonts often get wrong.
// A character the font lacks becomes the font's replacement glyph (or a
// blank); only an unreadable font file stops the tool.  --show also prints
// the whole set as text pictures on standard output.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cp437.h"
#include "psf.h"

namespace {

constexpr int Rows = 14;
using Glyph = std::array<uint8_t, Rows>;

// Where the lines of the box-drawing characters run.  A single vertical line
// is two pixels wide through the centre columns 3-4; a double one is two such
// strokes, columns 2-3 and 5-6.  Horizontal lines are one pixel high: single
// on the centre row 6, double on rows 5 and 7.
constexpr int SingleRow = 6, DoubleTop = 5, DoubleBottom = 7;
constexpr int SingleLeftColumn = 3, SingleRightColumn = 4;
constexpr int LeftStroke = 2, RightStroke = 5;   // first column of each double stroke

void setPixel(Glyph& g, int column, int row) {
    if (column >= 0 && column < 8 && row >= 0 && row < Rows) g[size_t(row)] |= uint8_t(0x80 >> column);
}
void horizontal(Glyph& g, int row, int fromColumn, int toColumn) {
    for (int c = fromColumn; c <= toColumn; ++c) setPixel(g, c, row);
}
// A vertical stroke two pixels wide starting at `column`.
void vertical(Glyph& g, int column, int fromRow, int toRow) {
    for (int r = fromRow; r <= toRow; ++r) {
        setPixel(g, column, r);
        setPixel(g, column + 1, r);
    }
}

Glyph boxGlyph(const charset::BoxArms& a) {
    Glyph g{};
    const bool up = a.up, down = a.down, left = a.left, right = a.right;
    const bool verticalDouble = a.up == 2 || a.down == 2;
    const bool horizontalDouble = a.left == 2 || a.right == 2;
    constexpr int Last = Rows - 1;
    if (verticalDouble && horizontalDouble) {
        // Outer lines on every side without an arm, inner corners between
        // every two neighbouring arms.
        if (!up) horizontal(g, DoubleTop, left ? 0 : LeftStroke, right ? 7 : RightStroke + 1);
        if (!down) horizontal(g, DoubleBottom, left ? 0 : LeftStroke, right ? 7 : RightStroke + 1);
        if (!left) vertical(g, LeftStroke, up ? 0 : DoubleTop, down ? Last : DoubleBottom);
        if (!right) vertical(g, RightStroke, up ? 0 : DoubleTop, down ? Last : DoubleBottom);
        if (up && left) {
            vertical(g, LeftStroke, 0, DoubleTop);
            horizontal(g, DoubleTop, 0, LeftStroke + 1);
        }
        if (up && right) {
            vertical(g, RightStroke, 0, DoubleTop);
            horizontal(g, DoubleTop, RightStroke, 7);
        }
        if (down && left) {
            vertical(g, LeftStroke, DoubleBottom, Last);
            horizontal(g, DoubleBottom, 0, LeftStroke + 1);
        }
        if (down && right) {
            vertical(g, RightStroke, DoubleBottom, Last);
            horizontal(g, DoubleBottom, RightStroke, 7);
        }
    } else if (horizontalDouble) {
        // Two horizontal lines, at most a single vertical one.
        for (int row : {DoubleTop, DoubleBottom}) {
            if (left) horizontal(g, row, 0, SingleRightColumn);
            if (right) horizontal(g, row, SingleLeftColumn, 7);
        }
        if (up || down) {
            bool tee = left && right;
            int from = up ? 0 : tee ? DoubleBottom : DoubleTop;
            int to = down ? Last : tee ? DoubleTop : DoubleBottom;
            vertical(g, SingleLeftColumn, from, to);
        }
    } else if (verticalDouble) {
        // Two vertical strokes, at most a single horizontal line.
        bool through = up && down;
        for (int column : {LeftStroke, RightStroke})
            vertical(g, column, up ? 0 : SingleRow, down ? Last : SingleRow);
        if (left) horizontal(g, SingleRow, 0, through ? LeftStroke : RightStroke + 1);
        if (right) horizontal(g, SingleRow, through ? RightStroke : LeftStroke, 7);
    } else {
        if (up || down)
            vertical(g, SingleLeftColumn, up ? 0 : SingleRow, down ? Last : SingleRow);
        if (left || right)
            horizontal(g, SingleRow, left ? 0 : SingleLeftColumn, right ? 7 : SingleRightColumn);
    }
    return g;
}

// 176..178: the light, medium and dark shades; 219..223: the blocks.
Glyph shadeOrBlock(int code) {
    Glyph g{};
    for (int r = 0; r < Rows; ++r) {
        bool even = r % 2 == 0;
        uint8_t v = 0;
        switch (code) {
            case 176: v = even ? 0x22 : 0x88; break;   // 25 %
            case 177: v = even ? 0x55 : 0xAA; break;   // 50 %
            case 178: v = even ? 0xDD : 0x77; break;   // 75 %
            case 219: v = 0xFF; break;
            case 220: v = r >= Rows / 2 ? 0xFF : 0x00; break;
            case 221: v = 0xF0; break;
            case 222: v = 0x0F; break;
            case 223: v = r < Rows / 2 ? 0xFF : 0x00; break;
        }
        g[size_t(r)] = v;
    }
    return g;
}

// A font glyph fitted into 8 x 14: a 15- or 16-row glyph loses its outer
// rows (the blank margins of such fonts), any other size is resampled.
Glyph fitGlyph(const std::vector<uint32_t>& rows, int width, int height) {
    Glyph g{};
    int topCrop = height >= Rows && height <= Rows + 2 ? (height - Rows) / 2 : -1;
    for (int r = 0; r < Rows; ++r) {
        int sourceRow = topCrop >= 0 ? r + topCrop : r * height / Rows;
        uint32_t bits = rows[size_t(sourceRow)];
        uint8_t v = 0;
        for (int c = 0; c < 8; ++c) {
            int sourceColumn = width == 8 ? c : c * width / 8;
            if (bits >> (width - 1 - sourceColumn) & 1) v |= uint8_t(0x80 >> c);
        }
        g[size_t(r)] = v;
    }
    return g;
}

// Characters some fonts carry under a neighbouring code point.
char32_t alternative(char32_t c) {
    switch (c) {
        case 0x2219: return 0x00B7;   // ∙ as ·
        case 0x00B5: return 0x03BC;   // µ as μ
        default: return 0;
    }
}

// The solid triangles and the pilcrow, always drawn here: console fonts
// commonly map the triangles to the glyphs of the arrows and the pilcrow to
// a blank, which would make 16, 17, 30 and 31 copies of 26, 27, 24 and 25.
bool drawnAlways(int code, Glyph& g) {
    static const struct {
        int code;
        Glyph rows;
    } shapes[] = {
        {16, {0, 0, 0x80, 0xC0, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0xC0, 0x80, 0, 0, 0}},      // ►
        {17, {0, 0, 0x02, 0x06, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x06, 0x02, 0, 0, 0}},      // ◄
        {20, {0, 0, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0, 0, 0}},      // ¶
        {30, {0, 0, 0, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0, 0, 0, 0}},            // ▲
        {31, {0, 0, 0, 0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0, 0, 0, 0}},            // ▼
    };
    for (const auto& s : shapes) {
        if (s.code == code) {
            g = s.rows;
            return true;
        }
    }
    return false;
}

// Simple shapes drawn here when the font has neither the character nor an
// alternative.
bool drawnFallback(int code, Glyph& g) {
    static const struct {
        int code;
        Glyph rows;
    } shapes[] = {
        {158, {0, 0, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCF, 0xC4, 0xC4, 0xC5, 0xC2, 0, 0}},  // ₧
        {169, {0, 0, 0, 0, 0, 0xFE, 0xC0, 0xC0, 0xC0, 0, 0, 0, 0, 0}},                     // ⌐
        {236, {0, 0, 0, 0, 0, 0x6C, 0x92, 0x92, 0x6C, 0, 0, 0, 0, 0}},                     // ∞
        {239, {0, 0, 0, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},            // ∩
        {240, {0, 0, 0, 0xFE, 0, 0, 0xFE, 0, 0, 0xFE, 0, 0, 0, 0}},                        // ≡
        {252, {0, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0, 0, 0, 0, 0, 0, 0, 0}},                  // ⁿ
    };
    for (const auto& s : shapes) {
        if (s.code == code) {
            g = s.rows;
            return true;
        }
    }
    return false;
}

bool isDrawnHere(int code) { return (code >= 176 && code <= 223) || code == 0 || code == 32 || code == 255; }

bool writeSource(const std::string& path, const std::array<Glyph, 256>& set, const std::string& fontPath) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "// Made by kelpar-mkcharset from %s; do not edit.\n", fontPath.c_str());
    std::fprintf(f, "#include \"platform/charset.h\"\n\nnamespace platform {\n\n");
    std::fprintf(f, "const uint8_t characterSet[256 * CharHeight] = {\n");
    for (int c = 0; c < 256; ++c) {
        std::fprintf(f, "   ");
        for (uint8_t b : set[size_t(c)]) std::fprintf(f, " 0x%02X,", b);
        std::fprintf(f, "  // %d\n", c);
    }
    std::fprintf(f, "};\n\n}  // namespace platform\n");
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

void show(const std::array<Glyph, 256>& set) {
    for (int first = 0; first < 256; first += 16) {
        std::printf("%3d..%3d\n", first, first + 15);
        for (int r = 0; r < Rows; ++r) {
            for (int c = first; c < first + 16; ++c) {
                for (int b = 0; b < 8; ++b) std::putchar(set[size_t(c)][size_t(r)] & (0x80 >> b) ? '#' : '.');
                std::putchar(' ');
            }
            std::putchar('\n');
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--show") != 0)) {
        std::fprintf(stderr, "usage: kelpar-mkcharset FONT.psf[.gz] OUTPUT.cpp [--show]\n");
        return 2;
    }
    const std::string fontPath = argv[1], outPath = argv[2];
    fontsource::ConsoleFont font;
    std::string error;
    if (!fontsource::loadConsoleFont(fontPath, font, error)) {
        std::fprintf(stderr, "kelpar-mkcharset: %s\n", error.c_str());
        return 1;
    }

    Glyph replacement{};
    if (const auto* rows = font.find(0xFFFD)) replacement = fitGlyph(*rows, font.width, font.height);

    std::array<Glyph, 256> set{};
    std::string missing;
    for (int code = 0; code < 256; ++code) {
        Glyph& g = set[size_t(code)];
        if (code >= 179 && code <= 218) {
            g = boxGlyph(charset::boxArms[size_t(code - 179)]);
        } else if (code >= 176 && code <= 223) {
            g = shadeOrBlock(code);
        } else if (isDrawnHere(code)) {
            g = Glyph{};   // 0, the space and the no-break space are blank
        } else if (drawnAlways(code, g)) {
            // the triangles and the pilcrow
        } else if (const auto* rows = font.find(charset::cp437Unicode[size_t(code)])) {
            g = fitGlyph(*rows, font.width, font.height);
        } else if (char32_t alt = alternative(charset::cp437Unicode[size_t(code)]); alt && font.find(alt)) {
            g = fitGlyph(*font.find(alt), font.width, font.height);
        } else if (!drawnFallback(code, g)) {
            g = replacement;
            missing += ' ';
            missing += std::to_string(code);
        }
    }
    if (!missing.empty())
        std::fprintf(stderr, "kelpar-mkcharset: not in %s, shown as its replacement glyph:%s\n",
                     fontPath.c_str(), missing.c_str());

    if (!writeSource(outPath, set, fontPath)) {
        std::fprintf(stderr, "kelpar-mkcharset: cannot write %s\n", outPath.c_str());
        return 1;
    }
    if (argc == 4) show(set);
    return 0;
}
