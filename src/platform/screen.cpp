// The emulated EGA adapter: its state, pages, palette, the picture the
// monitor shows, and the 80 x 25 text mode.  The drawing primitives are in
// screen_draw.cpp.
#include "platform/screen.h"

#include <algorithm>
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

// The sixteen attributes as RGB triples through the current palette.
std::array<std::array<uint8_t, 3>, 16> paletteRgb() {
    std::array<std::array<uint8_t, 3>, 16> rgb{};
    for (int a = 0; a < 16; ++a) rgb[a] = egaColourRgb(state.palette[a]);
    return rgb;
}

void renderGraphics(uint8_t* out) {
    const auto rgb = paletteRgb();
    const uint8_t* vram = state.vram.data();
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        const uint32_t rowStart = videoAddress(state.visibleOffset, y, 0);
        if (rowStart + BytesPerRow <= VideoAddresses) {
            // The whole row lies below the end of video memory.
            const uint8_t* src = vram + rowStart * 8;
            for (int x = 0; x < ScreenWidth; ++x) {
                const auto& c = rgb[src[x] & 15];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
                out += 3;
            }
        } else {
            // The address counter wraps to 0 within this row.
            for (uint32_t b = 0; b < BytesPerRow; ++b) {
                const uint8_t* src = vram + videoAddress(rowStart, 0, b) * 8;
                for (int bit = 0; bit < 8; ++bit) {
                    const auto& c = rgb[src[bit] & 15];
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                    out += 3;
                }
            }
        }
    }
}

void renderText(uint8_t* out) {
    const auto rgb = paletteRgb();
    const int backgroundMask = state.blinkMode ? 7 : 15;
    for (int row = 0; row < TextRows; ++row) {
        for (int line = 0; line < CellHeight; ++line) {
            uint8_t* dst = out + ((row * CellHeight + line) * ScreenWidth) * 3;
            for (int column = 0; column < TextColumns; ++column) {
                const TextCell& cell = state.text[row * TextColumns + column];
                const uint8_t glyph = characterSet[cell.character * CharHeight + line];
                const auto& fg = rgb[cell.attribute & 15];
                const auto& bg = rgb[(cell.attribute >> 4) & backgroundMask];
                for (int bit = 7; bit >= 0; --bit) {
                    const auto& c = (glyph >> bit) & 1 ? fg : bg;
                    dst[0] = c[0];
                    dst[1] = c[1];
                    dst[2] = c[2];
                    dst += 3;
                }
            }
        }
    }
}

}  // namespace

ScreenState& screen() { return state; }

void resetScreenState() {
    // Video memory keeps its storage, so page pointers stay valid.
    const uint64_t changes = state.changes;
    std::vector<uint8_t> vram = std::move(state.vram);
    state = ScreenState{};
    state.vram.swap(vram);
    state.vram.assign(VideoPixels, 0);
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
    if (state.graphicsMode)
        renderGraphics(rgb.data());
    else
        renderText(rgb.data());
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
