#include "play/whirlpool.h"

#include "board/board.h"
#include "board/random.h"
#include "shell/game_state.h"
#include "shell/sprite_sheet.h"

namespace play {

using shell::play;

namespace {

// The draws of one placement run while the clock stands still, so they go
// round in a cycle of at most 128 tries.  After this many tries the cycle
// holds no admissible cell and the draws would never find one.
constexpr int PlacementTries = 4096;

bool admissible(int col, int row) {
    return row != play.boatRow && row != play.whirlRow && col != play.boatCol &&
           col != play.whirlCol && board::board[size_t(col)][size_t(row)] < 7;
}

}  // namespace

// The whirlpool goes on open water or a plain tile 1..6 inside the outer
// ring, never in the boat's row or column nor in those of the last one.
void placeWhirlpool() {
    int col = 0, row = 0;
    bool found = false;
    for (int tries = 0; tries < PlacementTries && !found; ++tries) {
        row = 2 + board::drawFrom(6, true);
        col = 2 + board::drawFrom(7, true);
        found = admissible(col, row);
    }
    // The draws went round without a hit: take the first admissible cell.
    for (int c = 2; c <= 8 && !found; ++c)
        for (int r = 2; r <= 7 && !found; ++r)
            if (admissible(c, r)) col = c, row = r, found = true;
    // A board with no such cell at all (it cannot be dealt, but the level
    // must have its whirlpool): any cell off the boat's row and column.
    if (!found) {
        col = play.boatCol == 2 ? 3 : 2;
        row = play.boatRow == 2 ? 3 : 2;
    }
    play.whirlCol = col;
    play.whirlRow = row;
    board::drawCell(col, row, shell::sprites.tileWhirlpoolA);
    board::board[size_t(col)][size_t(row)] = board::Whirlpool;
    play.whirlRedraw = 1;
}

}  // namespace play
