// The sprite sheet: every tile, boat, animation frame and panel picture of
// the game, cut once at start-up from the decoded game-screen picture.
#pragma once

#include <array>
#include <string_view>

#include "platform/screen.h"

namespace resources {

// Each picture has a member of its own, filled through the row of spriteRects that points at it. A
// member without such a row would stay as it was constructed, since cutSpriteSheet goes by the
// table alone.
struct SpriteSheet {
    platform::SpriteBlock meterFullBar, tileRenewingBonus, tileEndSquare, resultsPicture;
    platform::SpriteBlock tilePenaltyA, tilePenaltyB, tilePenaltyC, headerStrip, tileBigBonus;
    // Indexed from 0 while the table names count from 1: "spinFrame1" fills spinFrames[0] and
    // "spinFrame8" fills spinFrames[7]. The sinking frames below follow the same rule.
    std::array<platform::SpriteBlock, 8> spinFrames;   // the whirlpool spinning the boat away
    platform::SpriteBlock tileWhirlpoolA, tileWhirlpoolB, speedButton, clockFace;
    platform::SpriteBlock clockBackground, meterEmptyBar, meterSegment;
    std::array<platform::SpriteBlock, 4> sinkFrames;   // the boat going down
    platform::SpriteBlock boatLeft, boatRight, boatUp, boatDown;
    platform::SpriteBlock tileWater, tileBendLeftTop, tileBendLeftBottom, tileBendTopRight;
    platform::SpriteBlock tileBendBottomRight, tileStraightVertical, tileStraightHorizontal;
    platform::SpriteBlock tileCrossing, tileBonusVertical, tileBonusHorizontal, tileRock;
};

// Where each block lies on the game screen (corners included), in the order
// the blocks are cut; `block` finds the block in a sheet.
struct SpriteRect {
    const char* name;
    // Because both corners belong to the block, the width is x2 - x1 + 1 and the height y2 - y1 +
    // 1. For tileWater that is 556 - 516 + 1 = 41 by 116 - 86 + 1 = 31 pixels.
    int x1, y1, x2, y2;
    // A function rather than a pointer to member, because a pointer to member cannot name one
    // element of spinFrames or sinkFrames. It is called without a null check, and the reference it
    // returns lives only as long as the sheet passed in.
    platform::SpriteBlock& (*block)(SpriteSheet&);
};

// The member is a template argument, so every instance has the one plain signature that
// SpriteRect::block takes.
template <platform::SpriteBlock SpriteSheet::*Block>
platform::SpriteBlock& single(SpriteSheet& sheet) { return sheet.*Block; }
// K is not checked against the array's size; the table uses 0 to 7 here and 0 to 3 for sinkFrame.
template <size_t K>
platform::SpriteBlock& spinFrame(SpriteSheet& sheet) { return sheet.spinFrames[K]; }
template <size_t K>
platform::SpriteBlock& sinkFrame(SpriteSheet& sheet) { return sheet.sinkFrames[K]; }

// A new picture needs a member, a row and a higher count here. Too many rows fail to compile, but
// too few leave zeroed rows at the end, whose null name and null block both loops over the table
// would use. Tiles and boats are 41 by 31 pixels, except tileEndSquare, which is 40 wide (345 to
// 384).
inline constexpr std::array<SpriteRect, 43> spriteRects = {{
    {"meterFullBar", 448, 163, 556, 172, &single<&SpriteSheet::meterFullBar>},
    {"tileRenewingBonus", 514, 45, 554, 75, &single<&SpriteSheet::tileRenewingBonus>},
    {"tileEndSquare", 345, 237, 384, 267, &single<&SpriteSheet::tileEndSquare>},
    {"resultsPicture", 236, 29, 291, 56, &single<&SpriteSheet::resultsPicture>},
    {"tilePenaltyA", 242, 238, 282, 268, &single<&SpriteSheet::tilePenaltyA>},
    {"tilePenaltyB", 293, 238, 333, 268, &single<&SpriteSheet::tilePenaltyB>},
    {"tilePenaltyC", 243, 201, 283, 231, &single<&SpriteSheet::tilePenaltyC>},
    {"headerStrip", 350, 2, 496, 17, &single<&SpriteSheet::headerStrip>},
    {"tileBigBonus", 344, 203, 384, 233, &single<&SpriteSheet::tileBigBonus>},
    {"spinFrame1", 414, 26, 454, 56, &spinFrame<0>},
    {"spinFrame2", 462, 30, 502, 60, &spinFrame<1>},
    {"spinFrame3", 560, 45, 600, 75, &spinFrame<2>},
    {"spinFrame4", 559, 83, 599, 113, &spinFrame<3>},
    {"spinFrame5", 559, 117, 599, 147, &spinFrame<4>},
    {"spinFrame6", 559, 150, 599, 180, &spinFrame<5>},
    {"spinFrame7", 560, 184, 600, 214, &spinFrame<6>},
    {"spinFrame8", 559, 217, 599, 247, &spinFrame<7>},
    {"tileWhirlpoolA", 323, 31, 363, 61, &single<&SpriteSheet::tileWhirlpoolA>},
    {"tileWhirlpoolB", 370, 31, 410, 61, &single<&SpriteSheet::tileWhirlpoolB>},
    {"speedButton", 471, 231, 539, 259, &single<&SpriteSheet::speedButton>},
    {"clockFace", 470, 180, 532, 227, &single<&SpriteSheet::clockFace>},
    {"clockBackground", 130, 24, 206, 74, &single<&SpriteSheet::clockBackground>},
    {"meterEmptyBar", 227, 284, 509, 294, &single<&SpriteSheet::meterEmptyBar>},
    {"meterSegment", 448, 184, 461, 192, &single<&SpriteSheet::meterSegment>},
    {"sinkFrame1", 263, 164, 303, 194, &sinkFrame<0>},
    {"sinkFrame2", 311, 164, 351, 194, &sinkFrame<1>},
    {"sinkFrame3", 356, 164, 396, 194, &sinkFrame<2>},
    {"sinkFrame4", 402, 164, 442, 194, &sinkFrame<3>},
    {"boatLeft", 411, 86, 451, 116, &single<&SpriteSheet::boatLeft>},
    {"boatRight", 411, 125, 451, 155, &single<&SpriteSheet::boatRight>},
    {"boatUp", 314, 125, 354, 155, &single<&SpriteSheet::boatUp>},
    {"boatDown", 364, 125, 404, 155, &single<&SpriteSheet::boatDown>},
    {"tileWater", 516, 86, 556, 116, &single<&SpriteSheet::tileWater>},
    {"tileBendLeftTop", 264, 86, 304, 116, &single<&SpriteSheet::tileBendLeftTop>},
    {"tileBendLeftBottom", 264, 125, 304, 155, &single<&SpriteSheet::tileBendLeftBottom>},
    {"tileBendTopRight", 314, 86, 354, 116, &single<&SpriteSheet::tileBendTopRight>},
    {"tileBendBottomRight", 364, 86, 404, 116, &single<&SpriteSheet::tileBendBottomRight>},
    {"tileStraightVertical", 458, 86, 498, 116, &single<&SpriteSheet::tileStraightVertical>},
    {"tileStraightHorizontal", 459, 124, 499, 154, &single<&SpriteSheet::tileStraightHorizontal>},
    {"tileCrossing", 293, 203, 333, 233, &single<&SpriteSheet::tileCrossing>},
    {"tileBonusVertical", 402, 199, 442, 229, &single<&SpriteSheet::tileBonusVertical>},
    {"tileBonusHorizontal", 403, 237, 443, 267, &single<&SpriteSheet::tileBonusHorizontal>},
    {"tileRock", 515, 122, 555, 152, &single<&SpriteSheet::tileRock>},
}};

// The place of the named block in spriteRects.  Used in constant
// expressions, where a name the table lacks stops the build.
constexpr size_t spriteIndex(std::string_view name) {
    // Compares the text, not the pointers, and case matters. The first match wins, so a repeated
    // name would hide the later row; "tileEndSquare" gives 2.
    for (size_t i = 0; i < spriteRects.size(); ++i)
        if (name == spriteRects[i].name) return i;
    // A throw cannot be part of a constant expression, which is what stops the build. In a call
    // made at run time it throws a const char*, which a handler for std::exception does not catch.
    throw "no block of that name in spriteRects";
}

// Captures every block of the table from page 0 into `sheet`, in table order.
void cutSpriteSheet(SpriteSheet& sheet);

}  // namespace resources
