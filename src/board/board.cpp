#include "board/board.h"

#include "resources/sprite_sheet.h"
#include "state/state.h"

namespace board {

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

const platform::SpriteBlock& tileSprite(int cellCode) {
    const resources::SpriteSheet& s = state::sprites;
    switch (cellCode) {
    case BendLeftTop: return s.tileBendLeftTop;
    case BendLeftBottom: return s.tileBendLeftBottom;
    case BendTopRight: return s.tileBendTopRight;
    case BendBottomRight: return s.tileBendBottomRight;
    case StraightVertical: return s.tileStraightVertical;
    case StraightHorizontal: return s.tileStraightHorizontal;
    case Crossing: return s.tileCrossing;
    case BonusVertical: return s.tileBonusVertical;
    case BonusHorizontal: return s.tileBonusHorizontal;
    case Rock: return s.tileRock;
    case Whirlpool: return s.tileWhirlpoolA;
    case BigBonus: return s.tileBigBonus;
    case Penalty: return s.tilePenaltyA;
    case EndSquare: return s.tileEndSquare;
    case RenewingBonus: return s.tileRenewingBonus;
    default: return s.tileWater;
    }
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
