// The sea: 9 columns by 8 rows of cells, each holding one cell code, and
// the tables that turn board positions into screen pixels.
#pragma once

#include <array>

#include "board/cell_codes.h"
#include "platform/screen.h"
#include "state/state.h"

namespace board {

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

// The cell (col, row) lies on the board proper.
constexpr bool onBoard(int col, int row) {
    return col >= 1 && col <= Columns && row >= 1 && row <= Rows;
}

void fillPixelTables();

// Puts the sprite with its top-left corner at the cell's top-left pixel.
void drawCell(int col, int row, const platform::SpriteBlock& sprite);

// The whole board area in plain blue, under the results, the tables and
// the questions shown there.
void clearBoardArea();

// The sprite that shows a cell code (the first frame for animated codes;
// tileWater for codes that have none of their own).
const platform::SpriteBlock& tileSprite(int cellCode);
// The boat sprite of a heading (boatUp for a field that holds none).
const platform::SpriteBlock& boatSprite(Heading heading);

}  // namespace board
