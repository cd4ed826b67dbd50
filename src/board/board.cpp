/*
 * Turns cell positions into pixels through tables that fillPixelTables must fill before drawCell
 * is used, and picks the sprite for a cell code or heading.
 */
#include "board/board.h"

#include "resources/sprite_sheet.h"
#include "state/state.h"

namespace board {

// Entries start at index 1, as columns and rows do; colX gets 12 and rowY 13, more than the 9 by 8
// board uses.
void fillPixelTables() {
    int k = 1;
    for (int x = 235; x <= 700; x += 41) colX[k++] = x;
    k = 1;
    for (int y = 25; y <= 400; y += 31) rowY[k++] = y;
    k = 1;
    for (int x = 228; x <= 620; x += 14) meterX[k++] = x;
}

void drawCell(int col, int row, const platform::SpriteBlock& sprite) {
    platform::putBlock(colX[col], rowY[row], sprite);
}

// The far corner follows from the cell steps: 235 + 9 * 41 - 1 = 603 and 25 + 8 * 31 - 1 = 272.
void clearBoardArea() { platform::drawBox(235, 25, 603, 272, 1, true); }

const platform::SpriteBlock& tileSprite(int cellCode) {
    const int sprite = cellKind(cellCode).frames[0];
    if (sprite == NoSprite) return state::sprites.tileWater;
    return resources::spriteRects[size_t(sprite)].block(state::sprites);
}

const platform::SpriteBlock& boatSprite(Heading heading) {
    const resources::SpriteSheet& s = state::sprites;
    switch (heading) {
    case Heading::Right: return s.boatRight;
    case Heading::Down: return s.boatDown;
    case Heading::Left: return s.boatLeft;
    default: return s.boatUp;
    }
}

}  // namespace board
