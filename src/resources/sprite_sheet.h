// The sprite sheet: every tile, boat, animation frame and panel picture of
// the game, cut once at start-up from the decoded game-screen picture.
#pragma once

#include <array>

#include "platform/screen.h"

namespace resources {

struct SpriteSheet {
    platform::SpriteBlock meterFullBar, tileRenewingBonus, tileEndSquare, resultsPicture;
    platform::SpriteBlock tilePenaltyA, tilePenaltyB, tilePenaltyC, headerStrip, tileBigBonus;
    platform::SpriteBlock spinFrame1, spinFrame2, spinFrame3, spinFrame4;
    platform::SpriteBlock spinFrame5, spinFrame6, spinFrame7, spinFrame8;
    platform::SpriteBlock tileWhirlpoolA, tileWhirlpoolB, speedButton, clockFace;
    platform::SpriteBlock clockBackground, meterEmptyBar, meterSegment;
    platform::SpriteBlock sinkFrame1, sinkFrame2, sinkFrame3, sinkFrame4;
    platform::SpriteBlock boatLeft, boatRight, boatUp, boatDown;
    platform::SpriteBlock tileWater, tileBendLeftTop, tileBendLeftBottom, tileBendTopRight;
    platform::SpriteBlock tileBendBottomRight, tileStraightVertical, tileStraightHorizontal;
    platform::SpriteBlock tileCrossing, tileBonusVertical, tileBonusHorizontal, tileRock;
};

// Where each block lies on the game screen (corners included), in the order
// the blocks are cut.
struct SpriteRect {
    const char* name;
    int x1, y1, x2, y2;
    platform::SpriteBlock SpriteSheet::*block;
};

inline constexpr std::array<SpriteRect, 43> spriteRects = {{
    {"meterFullBar", 448, 163, 556, 172, &SpriteSheet::meterFullBar},
    {"tileRenewingBonus", 514, 45, 554, 75, &SpriteSheet::tileRenewingBonus},
    {"tileEndSquare", 345, 237, 384, 267, &SpriteSheet::tileEndSquare},
    {"resultsPicture", 236, 29, 291, 56, &SpriteSheet::resultsPicture},
    {"tilePenaltyA", 242, 238, 282, 268, &SpriteSheet::tilePenaltyA},
    {"tilePenaltyB", 293, 238, 333, 268, &SpriteSheet::tilePenaltyB},
    {"tilePenaltyC", 243, 201, 283, 231, &SpriteSheet::tilePenaltyC},
    {"headerStrip", 350, 2, 496, 17, &SpriteSheet::headerStrip},
    {"tileBigBonus", 344, 203, 384, 233, &SpriteSheet::tileBigBonus},
    {"spinFrame1", 414, 26, 454, 56, &SpriteSheet::spinFrame1},
    {"spinFrame2", 462, 30, 502, 60, &SpriteSheet::spinFrame2},
    {"spinFrame3", 560, 45, 600, 75, &SpriteSheet::spinFrame3},
    {"spinFrame4", 559, 83, 599, 113, &SpriteSheet::spinFrame4},
    {"spinFrame5", 559, 117, 599, 147, &SpriteSheet::spinFrame5},
    {"spinFrame6", 559, 150, 599, 180, &SpriteSheet::spinFrame6},
    {"spinFrame7", 560, 184, 600, 214, &SpriteSheet::spinFrame7},
    {"spinFrame8", 559, 217, 599, 247, &SpriteSheet::spinFrame8},
    {"tileWhirlpoolA", 323, 31, 363, 61, &SpriteSheet::tileWhirlpoolA},
    {"tileWhirlpoolB", 370, 31, 410, 61, &SpriteSheet::tileWhirlpoolB},
    {"speedButton", 471, 231, 539, 259, &SpriteSheet::speedButton},
    {"clockFace", 470, 180, 532, 227, &SpriteSheet::clockFace},
    {"clockBackground", 130, 24, 206, 74, &SpriteSheet::clockBackground},
    {"meterEmptyBar", 227, 284, 509, 294, &SpriteSheet::meterEmptyBar},
    {"meterSegment", 448, 184, 461, 192, &SpriteSheet::meterSegment},
    {"sinkFrame1", 263, 164, 303, 194, &SpriteSheet::sinkFrame1},
    {"sinkFrame2", 311, 164, 351, 194, &SpriteSheet::sinkFrame2},
    {"sinkFrame3", 356, 164, 396, 194, &SpriteSheet::sinkFrame3},
    {"sinkFrame4", 402, 164, 442, 194, &SpriteSheet::sinkFrame4},
    {"boatLeft", 411, 86, 451, 116, &SpriteSheet::boatLeft},
    {"boatRight", 411, 125, 451, 155, &SpriteSheet::boatRight},
    {"boatUp", 314, 125, 354, 155, &SpriteSheet::boatUp},
    {"boatDown", 364, 125, 404, 155, &SpriteSheet::boatDown},
    {"tileWater", 516, 86, 556, 116, &SpriteSheet::tileWater},
    {"tileBendLeftTop", 264, 86, 304, 116, &SpriteSheet::tileBendLeftTop},
    {"tileBendLeftBottom", 264, 125, 304, 155, &SpriteSheet::tileBendLeftBottom},
    {"tileBendTopRight", 314, 86, 354, 116, &SpriteSheet::tileBendTopRight},
    {"tileBendBottomRight", 364, 86, 404, 116, &SpriteSheet::tileBendBottomRight},
    {"tileStraightVertical", 458, 86, 498, 116, &SpriteSheet::tileStraightVertical},
    {"tileStraightHorizontal", 459, 124, 499, 154, &SpriteSheet::tileStraightHorizontal},
    {"tileCrossing", 293, 203, 333, 233, &SpriteSheet::tileCrossing},
    {"tileBonusVertical", 402, 199, 442, 229, &SpriteSheet::tileBonusVertical},
    {"tileBonusHorizontal", 403, 237, 443, 267, &SpriteSheet::tileBonusHorizontal},
    {"tileRock", 515, 122, 555, 152, &SpriteSheet::tileRock},
}};

// Captures every block of the table from page 0 into `sheet`, in table order.
void cutSpriteSheet(SpriteSheet& sheet);

}  // namespace resources
