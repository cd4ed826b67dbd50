// The emulated EGA adapter: its state, pages, palette, the picture the
// monitor shows, and the 80 x 25 text mode.  The drawing primitives are in
// screen_draw.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/backend.h"
#include "platform/charset.h"

namespace platform {

namespace {

ScreenState state;

constexpr uint32_t PageOneStart = 32768;             // byte address of page 1
constexpr uint32_t PagePixelCount = ScreenWidth * ScreenHeight;

// Blanks every text cell with the given attribute and homes the cursor.
void blankText(uint8_t attribute) {
    for (TextCell& cell : state.text) cell = TextCell{' ', attribute};
    state.cursorRow = 1;
    state.cursorColumn = 1;
}

// The text screen moves up one row; the new bottom row is blank.
void scrollTextUp() {
    std::copy(state.text.begin() + TextColumns, state.text.end(), state.text.begin());
    std::fill(state.text.end() - TextColumns, state.text.end(),
              TextCell{' ', state.textAttribute});
}

// The sixteen attributes through the current palette as 0xFFRRGGBB.
std::array<uint32_t, 16> palettePixels() {
    std::array<uint32_t, 16> pixels{};
    for (int a = 0; a < 16; ++a) {
        const auto c = egaColourRgb(state.palette[a]);
        pixels[a] = 0xFF000000u | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
    }
    return pixels;
}

// Eight bytes, 0xFF where a glyph line's bit is set (its leftmost pixel,
// the most significant bit, in the lowest byte).
constexpr std::array<uint64_t, 256> glyphMasks = [] {
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int pixel = 0; pixel < 8; ++pixel)
            if (bits & (0x80 >> pixel)) masks[bits] |= uint64_t{0xFF} << (pixel * 8);
    return masks;
}();

// The lines of pixels of one text row as attribute bytes, to convert(y,
// attributes): each cell's foreground where its glyph is set, its
// background elsewhere.
template <typename Convert>
void convertTextRow(int row, Convert& convert) {
    constexpr uint64_t EveryByte = 0x0101010101010101u;
    const int backgroundMask = state.blinkMode ? 7 : 15;
    uint64_t foreground[TextColumns], background[TextColumns];
    const uint8_t* glyphs[TextColumns];
    for (int column = 0; column < TextColumns; ++column) {
        const TextCell& cell = state.text[row * TextColumns + column];
        foreground[column] = (cell.attribute & 15) * EveryByte;
        background[column] = ((cell.attribute >> 4) & backgroundMask) * EveryByte;
        glyphs[column] = &characterSet[cell.character * CharHeight];
    }
    uint8_t attributes[ScreenWidth];
    for (int line = 0; line < CellHeight; ++line) {
        for (int column = 0; column < TextColumns; ++column) {
            const uint64_t mask = glyphMasks[glyphs[column][line]];
            const uint64_t eight = (foreground[column] & mask) | (background[column] & ~mask);
            std::memcpy(attributes + column * 8, &eight, 8);
        }
        convert(static_cast<uint32_t>(row * CellHeight + line), attributes);
    }
}

// Calls convert(y, attributes) with the 640 attribute bytes of every row of
// the visible picture in turn: the visible page's rows, or the text
// screen's lines of pixels.
template <typename Convert>
void forEachVisibleRow(Convert convert) {
    if (!state.graphicsMode) {
        for (int row = 0; row < TextRows; ++row) convertTextRow(row, convert);
        return;
    }
    uint8_t line[ScreenWidth];
    const uint8_t* vram = state.vram.data();
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        const uint32_t rowStart = videoAddress(state.visibleOffset, y, 0);
        if (rowStart + BytesPerRow <= VideoAddresses) {
            // The whole row lies below the end of video memory.
            convert(y, vram + rowStart * 8);
            continue;
        }
        // The address counter wraps to 0 within this row.
        for (uint32_t b = 0; b < BytesPerRow; ++b)
            std::memcpy(line + b * 8, vram + videoAddress(rowStart, 0, b) * 8, 8);
        convert(y, line);
    }
}

// Eight attribute bytes as four pair numbers (first | second << 4), in
// bytes 0, 2, 4 and 6 of the result: the pictures are converted two pixels
// to a table entry.
inline uint64_t attributePairs(const uint8_t* attributes) {
    uint64_t eight;
    std::memcpy(&eight, attributes, 8);
    eight &= 0x0F0F0F0F0F0F0F0Fu;
    return eight | eight >> 4;
}

inline void store64(uint8_t* to, uint64_t value) { std::memcpy(to, &value, 8); }

static_assert(std::endian::native == std::endian::little,
              "the pixel tables are laid out for little-endian stores");

void renderRgb(uint8_t* out) {
    // Two pixels' six bytes per entry: R, G, B, R, G, B from the low byte.
    std::array<uint64_t, 16> triples{};
    for (int a = 0; a < 16; ++a) {
        const auto c = egaColourRgb(state.palette[a]);
        triples[a] = c[0] | uint64_t{c[1]} << 8 | uint64_t{c[2]} << 16;
    }
    std::array<uint64_t, 256> pairs;
    for (int i = 0; i < 256; ++i) pairs[i] = triples[i & 15] | triples[i >> 4] << 24;
    forEachVisibleRow([&](uint32_t y, const uint8_t* attributes) {
        uint8_t* to = out + static_cast<size_t>(y) * ScreenWidth * 3;
        for (int x = 0; x < ScreenWidth; x += 8, to += 24) {
            const uint64_t p = attributePairs(attributes + x);
            const uint64_t a = pairs[p & 0xFF], b = pairs[p >> 16 & 0xFF];
            const uint64_t c = pairs[p >> 32 & 0xFF], d = pairs[p >> 48 & 0xFF];
            store64(to, a | b << 48);
            store64(to + 8, b >> 16 | c << 32);
            store64(to + 16, c >> 32 | d << 16);
        }
    });
}

void renderPixels(uint32_t* out) {
    const auto colours = palettePixels();
    std::array<uint64_t, 256> pairs;
    for (int i = 0; i < 256; ++i) pairs[i] = colours[i & 15] | uint64_t{colours[i >> 4]} << 32;
    forEachVisibleRow([&](uint32_t y, const uint8_t* attributes) {
        auto* to = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(y) * ScreenWidth);
        for (int x = 0; x < ScreenWidth; x += 8, to += 32) {
            const uint64_t p = attributePairs(attributes + x);
            store64(to, pairs[p & 0xFF]);
            store64(to + 8, pairs[p >> 16 & 0xFF]);
            store64(to + 16, pairs[p >> 32 & 0xFF]);
            store64(to + 24, pairs[p >> 48 & 0xFF]);
        }
    });
}

}  // namespace

ScreenState& screen() { return state; }

void resetScreenState() {
    // Video memory keeps its storage, so page pointers stay valid.
    const uint64_t changes = state.changes;
    state = ScreenState(std::move(state.vram));
    blankText(7);
    state.changes = changes + 1;
}

uint8_t* pagePixels(int page) {
    // Any page number other than 1 means page 0.
    return state.vram.data() + (page == 1 ? PageOneStart * 8 : 0);
}

uint8_t& drawPagePixel(int x, int y) {
    // Even a caller that fails to clip stays inside video memory.
    const uint32_t address =
        videoAddress(state.drawOffset, static_cast<uint32_t>(y), static_cast<uint32_t>(x) >> 3);
    return state.vram[address * 8 + (static_cast<uint32_t>(x) & 7)];
}

std::array<uint8_t, 3> egaColourRgb(int colour) {
    static constexpr uint8_t Levels[4] = {0, 85, 170, 255};
    const int c = colour & 63;
    const int red = ((c >> 2) & 1) * 2 + ((c >> 5) & 1);
    const int green = ((c >> 1) & 1) * 2 + ((c >> 4) & 1);
    const int blue = (c & 1) * 2 + ((c >> 3) & 1);
    return {Levels[red], Levels[green], Levels[blue]};
}

void renderVisible(std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    renderRgb(rgb.data());
}

void renderVisiblePixels(std::vector<uint32_t>& pixels) {
    pixels.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    renderPixels(pixels.data());
}

// --- modes, pages and palette ---------------------------------------------

void setGraphicsMode() {
    state.graphicsMode = true;
    std::fill(state.vram.begin(), state.vram.end(), 0);
    state.palette = DefaultPalette;
    state.visibleOffset = 0;
    state.drawOffset = 0;
    touchScreen();
}

void setTextMode() {
    // Like the BIOS mode set: default palette, a blank screen in light grey
    // on black, the cursor at the top left.
    state.graphicsMode = false;
    state.palette = DefaultPalette;
    state.textAttribute = 7;
    blankText(7);
    touchScreen();
}

void showPage(uint32_t offset) {
    state.visibleOffset = static_cast<uint16_t>(offset & 0xFFFF);
    touchScreen();
    // Return only once the frame showing the new page has begun.
    backend().frameSync();
}

void setDrawPage(uint32_t offset) { state.drawOffset = static_cast<uint16_t>(offset & 0xFFFF); }

void copyPage(int sourcePage, int destinationPage) {
    // Only pages 0 and 1 exist; anything else is ignored.
    if (sourcePage < 0 || sourcePage > 1 || destinationPage < 0 || destinationPage > 1) return;
    if (sourcePage != destinationPage)
        std::memcpy(pagePixels(destinationPage), pagePixels(sourcePage), PagePixelCount);
    touchScreen();
}

void setPaletteEntry(int attribute, int colour) {
    state.palette[attribute & 15] = static_cast<uint8_t>(colour & 63);
    touchScreen();
}

void resetPalette() {
    state.palette = DefaultPalette;
    touchScreen();
}

void makeColourPair(int foreground, int background, int& result) {
    result = ((background & 15) * 16) | (foreground & 15) | ((foreground & 16) ? 128 : 0);
}

// --- text mode --------------------------------------------------------------

void clearScreen() {
    // Clears the text cells only; the graphics pages are left alone.
    blankText(state.textAttribute);
    touchScreen();
}

void setTextColour(int foreground, int background) {
    int pair = 0;
    makeColourPair(foreground, background, pair);
    state.textAttribute = static_cast<uint8_t>(pair);
}

void locateText(int row, int column) {
    state.cursorRow = std::clamp(row, 1, TextRows);
    state.cursorColumn = std::clamp(column, 1, TextColumns);
}

void printText(const std::string& text) {
    // Every byte is a character of the set (no control codes), written like
    // the BIOS teletype: the cursor moves on, wraps after column 80, and the
    // screen scrolls up as soon as the cursor passes the bottom row.
    state.cursorRow = std::clamp(state.cursorRow, 1, TextRows);
    state.cursorColumn = std::clamp(state.cursorColumn, 1, TextColumns);
    for (const char ch : text) {
        TextCell& cell =
            state.text[(state.cursorRow - 1) * TextColumns + (state.cursorColumn - 1)];
        cell = TextCell{static_cast<uint8_t>(ch), state.textAttribute};
        if (++state.cursorColumn > TextColumns) {
            state.cursorColumn = 1;
            if (++state.cursorRow > TextRows) {
                scrollTextUp();
                state.cursorRow = TextRows;
            }
        }
    }
    touchScreen();
}

}  // namespace platform
