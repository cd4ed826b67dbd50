// The generator of the game's data files.  Each writer returns false (after
// printing why on stderr) when it could not write its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Canvas;

// KELPAR.OV1 (title) and KELPAR.OV2 (game screen with the sprite artwork).
bool writePictures(const std::string& outDir);
// KELPAR.JFT, the proportional font.
bool writeFont(const std::string& outDir);
// The bytes of KELPAR.JFT; false (and why) when its source font cannot be read.
bool makeFont(std::vector<uint8_t>& bytes, std::string& error);
// Text in the font `font` (the bytes of KELPAR.JFT) drawn by the game's own
// renderer: the first glyph's 16 x 16 cell (times `scale`) with its top-left
// pixel at (x, y), ink only.  Only the canvas's top-left 640 x 350 pixels
// (the screen) can take text.
void drawFontFileText(Canvas& c, const std::vector<uint8_t>& font, int x, int y,
                      const std::string& text, int colour, int scale = 1);
// KELPAR.OV4, KELPAR.OV5 and KELPAR.OV7 from their sources in assetsDir.
bool writeTexts(const std::string& assetsDir, const std::string& outDir);

}  // namespace assets
