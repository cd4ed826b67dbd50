#include "play/whirlpool.h"

#include "board/board.h"
#include "board/deal.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::level;

// The whirlpool goes on open water or a plain tile 1..6 inside the outer
// ring, never in the boat's row or column nor in those of the last one.
void placeWhirlpool() {
    int col = 0, row = 0;
    board::BoardDealing dealing;
    const bool found = board::findWhirlpoolCell(dealing, level.boatCol, level.boatRow,
                                                level.whirlCol, level.whirlRow, col, row);
    // A board with no such cell at all (it cannot be dealt, but the level
    // must have its whirlpool): any cell off the boat's row and column.
    if (!found) {
        col = level.boatCol == 2 ? 3 : 2;
        row = level.boatRow == 2 ? 3 : 2;
    }
    level.whirlCol = col;
    level.whirlRow = row;
    board::drawCell(col, row, state::sprites.tileWhirlpoolA);
    board::board[size_t(col)][size_t(row)] = board::Whirlpool;
    level.whirlRedraw = 1;
}

}  // namespace play
