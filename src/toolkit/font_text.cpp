#include "toolkit/font_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/screen.h"
#include "toolkit/pixel_bytes.h"

namespace toolkit {

namespace {

uint16_t lineStyle = 0xFFFF;

constexpr uint16_t Solid = 0xFFFF;
constexpr int GlyphWords = 17;   // 16 rows and the advance

bool onPage(int64_t x, int64_t y) {
    return x >= 0 && x < platform::ScreenWidth && y >= 0 && y < platform::ScreenHeight;
}

// A solid piece of one row, x1 <= x2, already on the page: whole bytes of
// eight pixels at a time where it can.
void fillRow(int x1, int x2, int y, uint8_t colour) {
    int x = x1;
    while (x <= x2) {
        const int byteEnd = std::min(x2, x | 7);
        uint8_t* p = &platform::drawPagePixel(x, y);
        std::memset(p, colour, size_t(byteEnd - x + 1));
        x = byteEnd + 1;
    }
}

// Points j0..j1 (j0 >= 0) of a horizontal line drawn from its first point,
// point j in the colour where bit 15 - j % 16 of the style is set, into
// run[0] = point j0 on: eight points at a time.
void patternRun(uint8_t* run, int64_t j0, int64_t j1, uint16_t style, uint8_t ink) {
    // The style turned so that its top bit is point j0's.
    const unsigned shift = unsigned(j0 & 15);
    const uint16_t turned = uint16_t((style << shift) | (style >> ((16 - shift) & 15)));
    const uint64_t colours = everyByte(ink);
    const int64_t count = j1 - j0 + 1;
    int64_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const unsigned bits = (k & 8) ? turned & 0xFFu : turned >> 8;
        if (bits != 0) writeMasked8(run + k, PixelMasks[bits], colours);
    }
    for (; k < count; ++k)
        if (turned >> (15 - (k & 15)) & 1) run[k] = ink;
}

// --- one font of the store, as the renderer reads it ------------------------

struct FontView {
    bool usable = false;
    long d = 0;            // the element just before the font's data
    long end = 0;          // the font's last element
    int fixedAdvance = 0;
    int codeOffset = -31;
};

int word(const FontStore& store, long index) {
    return index >= 0 && index <= store.upperBound() ? store.element[size_t(index)] : 0;
}

// A font is usable when its identifier is one of the directory's (2..9),
// its directory value lies in the store and its header words up to the kind
// lie inside the font.  Its end is what the directory says, cut to the store.
FontView viewFont(const FontStore& store, int id) {
    FontView f;
    const int upper = store.upperBound();
    if (id < 2 || id > LastFontId || id > upper) return f;
    f.d = store.element[size_t(id)];
    f.end = id + 1 <= upper ? std::min<long>(upper, store.element[size_t(id) + 1]) : upper;
    if (f.d < 0 || f.d + 8 > f.end) return f;
    f.usable = true;
    f.fixedAdvance = store.element[size_t(f.d) + 1];
    f.codeOffset = store.element[size_t(f.d) + 2];
    if (f.codeOffset == 0) f.codeOffset = -31;
    return f;
}

// The glyph a glyph index draws: itself when its record lies inside the
// font, else glyph 1 when that one does, else none (0).
long glyphToDraw(const FontView& f, long g) {
    auto inside = [&](long i) { return f.usable && i >= 1 && f.d + GlyphWords * i + GlyphWords <= f.end; };
    if (inside(g)) return g;
    return inside(1) ? 1 : 0;
}

bool isKindKnown(int kind) { return kind == 168 || kind == 174 || kind == 204 || kind == 145; }
bool isProportional(int kind) { return kind == 168 || kind == 174; }

// The state of one drawFontText call.
struct Pen {
    int direction = 0;
    int64_t p = 0, q = 0;   // along and across the writing direction
    int t = 1, s = 1;       // pen step and row sign
    int colour = 0;
    int64_t lastRow = 0;    // the row of the last glyph line drawn (direction 0)

    // A 16-pixel segment with pattern `pattern` at pen value v and row r.
    void segment(uint16_t pattern, int64_t v, int64_t r) {
        const int64_t across = q + s * r - 1;
        const int64_t lo = std::min(v, v + 15 * t), hi = std::max(v, v + 15 * t);
        lastRow = across;
        const bool vertical = direction == 1 || direction == 3;
        const int64_t limitAlong = vertical ? platform::ScreenHeight : platform::ScreenWidth;
        const int64_t limitAcross = vertical ? platform::ScreenWidth : platform::ScreenHeight;
        if (across < 0 || across >= limitAcross || hi < 0 || lo >= limitAlong) return;
        setLineStyle(pattern);
        if (!vertical && t == 1 && pattern != Solid && EightPixelWords) {
            // What drawStyledLine does with this left-to-right row, without
            // its general case: the points on the page, straight into the row.
            const int64_t j0 = std::max<int64_t>(0, -v);
            const int64_t j1 = std::min<int64_t>(15, platform::ScreenWidth - 1 - v);
            uint8_t* const run = &platform::drawPagePixel(int(v + j0), int(across));
            if (&platform::drawPagePixel(int(v + j1), int(across)) - run == j1 - j0) {
                patternRun(run, j0, j1, pattern, uint8_t(colour & 15));
                platform::touchScreen();
                return;
            }
        }
        if (vertical)
            drawStyledLine(int(across), int(v), int(across), int(v + 15 * t), colour);
        else
            drawStyledLine(int(v), int(across), int(v + 15 * t), int(across), colour);
    }
};

// A solid line along one axis whose ends may lie anywhere: with the solid
// style the part on the page is the same whatever the ends are cut to.
void solidLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour) {
    auto cut = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, -1, limit)); };
    setLineStyle(Solid);
    drawStyledLine(cut(x1, platform::ScreenWidth), cut(y1, platform::ScreenHeight),
                   cut(x2, platform::ScreenWidth), cut(y2, platform::ScreenHeight), colour);
}

// Every bit of `w` repeated n times, most significant first, into n words.
void widenRow(uint16_t w, int n, std::vector<uint16_t>& words) {
    if (n == 2) {
        // Double size, the size of most of the game's texts: a byte at a time.
        static constexpr std::array<uint16_t, 256> doubled = [] {
            std::array<uint16_t, 256> table{};
            for (unsigned bits = 0; bits < 256; ++bits)
                for (unsigned b = 0; b < 8; ++b)
                    if (bits >> b & 1) table[bits] |= uint16_t(3u << (2 * b));
            return table;
        }();
        words[0] = doubled[w >> 8];
        words[1] = doubled[w & 0xFF];
        return;
    }
    std::fill(words.begin(), words.end(), uint16_t(0));
    for (int pixel = 0; pixel < 16 * n; ++pixel)
        if (w >> (15 - pixel / n) & 1) words[size_t(pixel / 16)] |= uint16_t(0x8000u >> (pixel % 16));
}

}  // namespace

void setLineStyle(uint16_t style) { lineStyle = style; }

void drawStyledLine(int x1, int y1, int x2, int y2, int colour) {
    const uint8_t ink = uint8_t(colour & 15);
    const bool fromFirst = x1 < x2;
    int64_t x = fromFirst ? x1 : x2, y = fromFirst ? y1 : y2;
    const int64_t ex = fromFirst ? x2 : x1, ey = fromFirst ? y2 : y1;
    const int64_t dx = ex - x, dy = std::llabs(ey - y);
    const int sy = ey >= y ? 1 : -1;
    const int64_t count = std::max(dx, dy) + 1;
    auto bitOf = [&](int64_t j) {
        const int bit = fromFirst ? 15 - int(j % 16) : int(j % 16);
        return (lineStyle >> bit & 1) != 0;
    };

    if (dy == 0) {
        // Horizontal: only the pixels on the page are visited.
        if (y < 0 || y >= platform::ScreenHeight) return;
        const int64_t j0 = std::max<int64_t>(0, -x), j1 = std::min<int64_t>(count - 1, platform::ScreenWidth - 1 - x);
        if (j0 > j1) return;
        if (lineStyle == Solid) {
            fillRow(int(x + j0), int(x + j1), int(y), ink);
        } else {
            // A row of the page is one run of video memory unless it wraps
            // at the end of the address space.
            uint8_t* const run = &platform::drawPagePixel(int(x + j0), int(y));
            if (&platform::drawPagePixel(int(x + j1), int(y)) - run == j1 - j0) {
                if (fromFirst && EightPixelWords)
                    patternRun(run, j0, j1, lineStyle, ink);
                else
                    for (int64_t j = j0; j <= j1; ++j)
                        if (bitOf(j)) run[j - j0] = ink;
            } else {
                for (int64_t j = j0; j <= j1; ++j)
                    if (bitOf(j)) platform::drawPagePixel(int(x + j), int(y)) = ink;
            }
        }
        platform::touchScreen();
        return;
    }
    if (dx == 0) {
        // Vertical, visited from (x2, y2).
        if (x < 0 || x >= platform::ScreenWidth) return;
        const int64_t bottom = platform::ScreenHeight - 1;
        const int64_t j0 = std::max<int64_t>(0, sy > 0 ? -y : y - bottom);
        const int64_t j1 = std::min<int64_t>(count - 1, sy > 0 ? bottom - y : y);
        for (int64_t j = j0; j <= j1; ++j)
            if (bitOf(j)) platform::drawPagePixel(int(x), int(y + sy * j)) = ink;
        platform::touchScreen();
        return;
    }
    // Bresenham along the longer axis.
    int64_t error = 0;
    const bool steep = dy > dx;
    const int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
    for (int64_t j = 0; j < count; ++j) {
        if (onPage(x, y) && bitOf(j)) platform::drawPagePixel(int(x), int(y)) = ink;
        error += 2 * minor;
        if (steep) {
            y += sy;
            if (error > major) {
                ++x;
                error -= 2 * major;
            }
        } else {
            ++x;
            if (error > major) {
                y += sy;
                error -= 2 * major;
            }
        }
    }
    platform::touchScreen();
}

void drawFontText(const FontStore& fontStore, const std::string& text, int& x, int& y,
                  int& colourPair, int& fontSelect, int& scale, int& lineMode, int& direction) {
    // Justified spacing: no underline and left to right.
    int spaceWidth = 0, extraPixels = 0;
    if (lineMode < -1) {
        spaceWidth = -lineMode;
        extraPixels = std::abs(direction);
        lineMode = 0;
        direction = 0;
    }

    // The colours and fonts, one or two of each.
    int colour = colourPair, otherColour = colourPair;
    if (colourPair > 15) {
        colour = colourPair % 16;
        otherColour = colourPair / 16;
    }
    const int firstColour = colour;
    int fontIdNow = fontSelect, otherFontId = fontSelect;
    if (fontSelect > 10) {
        fontIdNow = fontSelect % 16;
        otherFontId = fontSelect / 16;
    }
    FontView font = viewFont(fontStore, fontIdNow), otherFont = viewFont(fontStore, otherFontId);

    // A scale below 1 is a scale of 1.
    const int savedX = x, savedY = y;
    if (scale <= 1) scale = 1;
    const int n = scale;
    if (!font.usable) return;   // the directory points nowhere: nothing to draw with
    const int kind = word(fontStore, font.d + 8);
    std::vector<uint16_t> widened;
    uint16_t lastWidened = 0;
    if (n > 1) widened.assign(size_t(n), 0);

    Pen pen;
    pen.direction = (direction >= 0 && direction <= 3) ? direction : 0;
    const bool alongY = pen.direction == 1 || pen.direction == 3;
    pen.p = alongY ? y : x;
    pen.q = alongY ? x : y;
    int firstRow = 1, lastRowIndex = 16;
    switch (pen.direction) {
    case 1: pen.s = -1; break;
    case 2:
        pen.q += 16 - 16 * int64_t(n);
        pen.p -= 2;
        firstRow = 16;
        lastRowIndex = 1;
        pen.t = -1;
        pen.s = -1;
        break;
    case 3:
        pen.q += 16 * int64_t(n) - 16;
        pen.p -= 2;
        firstRow = 16;
        lastRowIndex = 1;
        pen.t = -1;
        break;
    default: break;
    }
    const int64_t p0 = pen.p;
    const int rowStep = firstRow < lastRowIndex ? 1 : -1;
    // Before any glyph line is drawn, a painted space ends on the cell's
    // bottom row.
    pen.lastRow = pen.q + 16 * int64_t(n) - 1;
    pen.colour = colour;
    int justifiedSpaces = 0;

    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const long c = static_cast<unsigned char>(text[i]);
        long g = c + font.codeOffset;
        if ((g == -4 || g == 28) && i + 1 < length) {
            if (text[i + 1] == '|') {
                std::swap(colour, otherColour);
                pen.colour = colour;
                ++i;
                continue;
            }
            if (text[i + 1] == '\\') {
                std::swap(font, otherFont);
                ++i;
                continue;
            }
        }
        if (font.codeOffset == -31 && (g < 1 || g > 96)) g = 1;

        const bool isSpace = (font.codeOffset == -31 && g == 1) || (font.codeOffset == 1 && g == 33);
        if (spaceWidth != 0 && isSpace) {
            const int64_t from = pen.p;
            pen.p += spaceWidth;
            if (++justifiedSpaces <= extraPixels) pen.p += 1;
            if (kind == 174 || kind == 145) {
                for (int64_t row = pen.lastRow - 16 * int64_t(n) + 1; row <= pen.lastRow; ++row)
                    solidLine(from, row, pen.p - 1, row, firstColour);
            }
            continue;
        }

        const long glyph = glyphToDraw(font, g);
        if (glyph != 0) {
            const long record = font.d + GlyphWords * glyph;
            int64_t r = firstRow;
            for (int row = firstRow;; row += rowStep) {
                const uint16_t w = uint16_t(fontStore.element[size_t(record + row)]);
                if (w == 0) {
                    r += int64_t(n) * pen.t;
                } else if (n == 1) {
                    pen.segment(w, pen.p, r);
                    r += pen.t;
                } else {
                    if (w != lastWidened) {
                        widenRow(w, n, widened);
                        lastWidened = w;
                    }
                    for (int k = 0; k < n; ++k) {
                        for (int part = 0; part < n; ++part)
                            if (widened[size_t(part)] != 0)
                                pen.segment(widened[size_t(part)], pen.p + 16 * int64_t(part) * pen.t, r);
                        r += pen.t;
                    }
                }
                if (row == lastRowIndex) break;
            }
        }

        if (!isKindKnown(kind))
            platform::fatalError("The font file is damaged (font kind " + std::to_string(kind) +
                                 " is not known).");
        const int advance = isProportional(kind)
                                ? (glyph != 0 ? fontStore.element[size_t(font.d + GlyphWords * glyph + 17)] : 0)
                                : font.fixedAdvance;
        pen.p += int64_t(advance) * n * pen.t;
    }

    if (lineMode != 0) {
        const int u = font.usable ? word(fontStore, font.d + 5) : 0;
        const int64_t p1 = pen.p;
        switch (pen.direction) {
        case 0: solidLine(p0 - 2, pen.q + int64_t(u) * n, p1 - 2, pen.q + int64_t(u) * n, colour); break;
        case 1: {
            const int64_t column = pen.q - int64_t(u) * n - 2;
            solidLine(column, p0 - 2, column, p1 - 2, colour);
            break;
        }
        case 2: solidLine(p0 + 2, pen.q - u - 2, p1 + 2, pen.q - u - 2, colour); break;
        default: solidLine(pen.q + u, p0 + 2, pen.q + u, p1 + 2, colour); break;
        }
    }
    x = savedX;
    y = savedY;
}

void drawFontTextAt(const FontStore& fontStore, const std::string& text, int x, int y,
                    int colourPair, int fontSelect, int scale) {
    int lineMode = 0, direction = 0;
    drawFontText(fontStore, text, x, y, colourPair, fontSelect, scale, lineMode, direction);
}

}  // namespace toolkit
