// GETFONT: bitmap font files (.JFT) read whole into a font store that the
// text renderer reads directly.
//
// A store is an array of 16-bit words from element 0 to its upper bound:
// element 1 counts the fonts, elements 2..10 are the directory (for font k,
// element k is the index just before its data and element k + 1 the index of
// its last element), and the font files follow from element 11 on, two bytes
// to an element, low byte first.  An empty store has the upper bound 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

struct FontStore {
    std::vector<int16_t> element = std::vector<int16_t>(2, 0);   // bounds 0..1: empty
    int upperBound() const { return int(element.size()) - 1; }
};

// The part of `name` before its first ".", trailing blanks removed, in
// upper case; a name without "." is only upper-cased.
std::string fontBaseName(const std::string& name);

// Loads fontBaseName(fontName) + ".JFT" from the current directory into the
// store.  fontId is the new font's identifier (2 for the first), 0 when the
// load failed; status is 0 on success, else the code of the failure.
void loadFont(FontStore& fontStore, const std::string& fontName, int& fontId, int& status);

// The same as loadFont for font bytes already in memory (the data-file
// generator, the fuzz target): the bytes take the place of the file, so the
// statuses are those of loadFont without the ones of the disk.
void placeFont(FontStore& fontStore, const uint8_t* bytes, size_t length, int& fontId, int& status);

// Whether font `fontId` of the store holds its header and a glyph for every
// character code from `firstCode` to `lastCode` (a file cut short loads
// without a fault, but what it lacks could never be drawn).
bool fontHoldsCodes(const FontStore& fontStore, int fontId, int firstCode, int lastCode);

// The largest upper bound of a store, and the highest font identifier.
constexpr int MaxStoreBound = 32767;
constexpr int LastFontId = 9;

}  // namespace toolkit
