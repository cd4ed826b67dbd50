// The sea: 9 columns by 8 rows of cells, each holding one cell code, and
// the tables that turn board positions into screen pixels.
#pragma once

#include <array>

#include "platform/screen.h"
#include "state/state.h"

namespace board {

enum CellCode : int {
    Empty = 0,
    BendLeftTop = 1,
    BendLeftBottom = 2,
    BendTopRight = 3,
    BendBottomRight = 4,
    StraightVertical = 5,
    StraightHorizontal = 6,
    Crossing = 7,
    BonusVertical = 8,
    BonusHorizontal = 9,
    Rock = 10,
    Whirlpool = 12,
    BigBonus = 13,
    Penalty = 14,
    EndSquare = 15,
    RenewingBonus = 18,
    OtherBoat = 100,
};

constexpr int Columns = 9, Rows = 8;

// board[col][row] and the pixel tables colX, rowY, meterX (state/state.h).
using state::board;
using state::colX;
using state::meterX;
using state::rowY;

// The boats' headings (state/heading.h).
using state::Heading;
using state::headingFromCell;
using state::headingNumber;
using state::headingsClockwise;
using state::isHeading;
using state::isVertical;
using state::nextClockwise;

void fillPixelTables();

// Puts the sprite with its top-left corner at the cell's top-left pixel.
void drawCell(int col, int row, const platform::SpriteBlock& sprite);

// The sprite that shows a cell code (the first frame for animated codes;
// tileWater for codes that have none of their own).
const platform::SpriteBlock& tileSprite(int cellCode);
// The boat sprite of a heading (boatUp for a field that holds none).
const platform::SpriteBlock& boatSprite(Heading heading);

}  // namespace board
