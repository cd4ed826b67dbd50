#include "play/whirlpool.h"

#include "board/board.h"
#include "board/random.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

using state::level;

namespace {

// The draws of one placement run while the clock stands still: a reseed
// then sets the same high bits every time and only the generator's low byte
// goes on, so the draws go round in a cycle of at most 256 steps of the
// generator.  After this many tries the cycle holds no admissible cell and
// the draws would never find one.
constexpr int PlacementTries = 4096;

}  // namespace

void drawWhirlpoolCell(int& col, int& row) {
    row = 2 + board::drawFrom(6, true);
    col = 2 + board::drawFrom(7, true);
}

bool findCell(const std::function<void(int& col, int& row)>& draw,
              const std::function<bool(int col, int row)>& admissible, const CellRange& range,
              int& col, int& row) {
    for (int tries = 0; tries < PlacementTries; ++tries) {
        draw(col, row);
        if (admissible(col, row)) return true;
    }
    for (int c = range.colFrom; c <= range.colTo; ++c)
        for (int r = range.rowFrom; r <= range.rowTo; ++r)
            if (admissible(c, r)) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

// The whirlpool goes on open water or a plain tile 1..6 inside the outer
// ring, never in the boat's row or column nor in those of the last one.
void placeWhirlpool() {
    int col = 0, row = 0;
    const bool found = findCell(
        drawWhirlpoolCell,
        [](int c, int r) {
            return r != level.boatRow && r != level.whirlRow && c != level.boatCol &&
                   c != level.whirlCol && board::takesWhirlpool(board::board[size_t(c)][size_t(r)]);
        },
        {2, 8, 2, 7}, col, row);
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
