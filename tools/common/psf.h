// Reader for Linux console fonts (PSF1 and PSF2, plain or gzip-compressed),
// used at build time as a source of glyph images.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontsource {

struct ConsoleFont {
    int width = 0, height = 0;
    // One entry per glyph: `height` rows, each row's pixels in the low `width`
    // bits with the leftmost pixel in bit width - 1.
    std::vector<std::vector<uint32_t>> glyphs;
    std::map<char32_t, int> glyphOf;   // Unicode character -> glyph index

    // Rows of the glyph for a character, or nullptr when the font lacks it.
    const std::vector<uint32_t>* find(char32_t character) const;
};

// Loads a font file; on failure returns false and says why in `error`.
bool loadConsoleFont(const std::string& path, ConsoleFont& font, std::string& error);

}  // namespace fontsource
