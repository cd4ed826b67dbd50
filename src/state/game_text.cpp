/*
 * Draws text with the font held in run; while fontId is 0, as after a failed load, nothing
 * appears.
 */
#include "state/game_text.h"

#include "state/state.h"
#include "toolkit/font_text.h"

namespace state {

void drawGameText(const std::string& text, int x, int y, int colourPair, int scale) {
    toolkit::drawFontTextAt(run.fontStore, text, x, y, colourPair, run.fontId, scale);
}

void drawShadowedText(const std::string& text, int x, int y, int colourPair, int shadowPair,
                      int scale) {
    // Drawn first, so the text covers it where they overlap.
    drawGameText(text, x + 1, y + 1, shadowPair, scale);
    drawGameText(text, x, y, colourPair, scale);
}

}  // namespace state
