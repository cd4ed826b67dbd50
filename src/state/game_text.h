// The game's texts in graphics mode: its one font (state::run), left to right.
#pragma once

#include <string>

namespace state {

// `text` in the colour pair with its first glyph cell at (x, y).
void drawGameText(const std::string& text, int x, int y, int colourPair, int scale = 1);
// The same with a shadow: first in shadowPair one pixel right of and below
// (x, y), then in colourPair at (x, y).
void drawShadowedText(const std::string& text, int x, int y, int colourPair, int shadowPair,
                      int scale = 1);

}  // namespace state
