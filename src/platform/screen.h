// The emulated EGA adapter: 640 x 350 in 16 colours with two display pages,
// a 16-entry palette of 6-bit EGA colours, the drawing primitives the game
// builds every screen from, and the 80 x 25 text mode used at the very start
// and at the end of a run.
//
// Video memory is kept as one attribute byte per pixel over the whole 64 KiB
// plane address space (65536 byte addresses x 8 pixels).  Page 0 starts at
// byte address 0, page 1 at byte address 32768; a pixel (x, y) of the page
// that starts at address `offset` lives at byte address offset + y * 80 + x / 8
// (wrapping at 64 KiB, as the adapter's address counter does) and bit x % 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 350;
constexpr int BytesPerRow = 80;
constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int CellWidth = 8;
constexpr int CellHeight = 14;
constexpr uint32_t VideoAddresses = 65536;             // byte addresses per plane
constexpr uint32_t VideoPixels = VideoAddresses * 8;   // attribute bytes kept

// The standard EGA default palette.
constexpr std::array<uint8_t, 16> DefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};

// A captured rectangle: word 0 = width, word 1 = height, then for every row
// four plane lines (plane 0..3) of ceil(width / 8) bytes, leftmost pixel in
// the most significant bit, bytes packed two to a word, low byte first.
struct SpriteBlock {
    std::vector<uint16_t> words;
};

struct TextCell {
    uint8_t character = 0;
    uint8_t attribute = 7;   // low nibble foreground, high nibble background
};

struct ScreenState {
    // Power-on state with video memory of its own, all 0.
    ScreenState() : vram(VideoPixels, 0) {}
    // Power-on state in the given storage, which becomes video memory, all 0
    // (a reset reuses the storage it had, so no memory is taken again).
    explicit ScreenState(std::vector<uint8_t>&& memory) : vram(std::move(memory)) {
        vram.assign(VideoPixels, 0);
    }

    std::vector<uint8_t> vram;
    std::array<uint8_t, 16> palette = DefaultPalette;
    uint16_t visibleOffset = 0;   // display start address (showPage)
    uint16_t drawOffset = 0;      // base of the direct routines (setDrawPage)
    bool graphicsMode = false;    // false: 80 x 25 text mode
    bool blinkMode = false;       // never switched on by the program

    // Text mode.
    std::array<TextCell, TextColumns * TextRows> text{};
    int cursorRow = 1, cursorColumn = 1;   // 1-based
    uint8_t textAttribute = 7;

    // Bumped by every change that may alter what the monitor shows.
    uint64_t changes = 0;
};

ScreenState& screen();
void resetScreenState();   // power-on state: text mode, blank, default palette

// Attribute bytes of page 0 or 1, 640 x 350 row by row (page 1 never wraps).
uint8_t* pagePixels(int page);

// The pixel the direct routines address at (x, y) on the drawing page.
// x must be 0..639 and y 0..349 (callers clip).
uint8_t& drawPagePixel(int x, int y);
// Marks the screen as changed (for the present logic).
inline void touchScreen() { ++screen().changes; }

// The byte address of byte `byteInRow` of row y of a page starting at
// `pageOffset`.  The adapter's address counter wraps at the end of video
// memory, and so does this (unsigned arithmetic: a row or byte number that
// fails to clip still lands inside video memory).
inline uint32_t videoAddress(uint32_t pageOffset, uint32_t y, uint32_t byteInRow) {
    return (pageOffset + y * BytesPerRow + byteInRow) & (VideoAddresses - 1);
}

// The visible screen as 640 x 350 RGB triples through the current palette
// (graphics mode), or the text screen rendered with the character set.
void renderVisible(std::vector<uint8_t>& rgb);
// The same picture as 640 x 350 pixels of 0xFFRRGGBB, the desktop's format.
void renderVisiblePixels(std::vector<uint32_t>& pixels);
// A 6-bit EGA colour as 8-bit R, G, B.
std::array<uint8_t, 3> egaColourRgb(int colour);

// --- the operations of the adapter and its BIOS -------------------------
void setGraphicsMode();
void setTextMode();
void showPage(uint32_t offset);
void setDrawPage(uint32_t offset);
void copyPage(int sourcePage, int destinationPage);
void setPaletteEntry(int attribute, int colour);
void resetPalette();
void makeColourPair(int foreground, int background, int& result);
void drawBox(int x1, int y1, int x2, int y2, int colour, bool filled);
void floodFill(int x, int y, int paintColour, int borderColour);
void captureBlock(int x1, int y1, int x2, int y2, SpriteBlock& block);
void putBlock(int x, int y, const SpriteBlock& block);
void fillFramedBox(int x1, int y1, int x2, int y2, int frameColour, int fillColour,
                   int bandHeight, int bandWidth);

// --- text mode ------------------------------------------------------------
void clearScreen();
void setTextColour(int foreground, int background);
void locateText(int row, int column);
void printText(const std::string& text);   // at the cursor, moves it on

}  // namespace platform
