// The whirlpool: one per level; it swallows the boat and moves elsewhere.
// Also the search the placement loops of play share.
#pragma once

#include <functional>

namespace play {

void placeWhirlpool();

// A whirlpool cell drawn inside the outer ring: row 2..7, then column
// 2..8, each reseeded.
void drawWhirlpoolCell(int& col, int& row);

// The cells a placement may fall on, corners included.
struct CellRange {
    int colFrom, colTo, rowFrom, rowTo;
};

// A placement loop: `draw` gives the next candidate, with its own reseeds,
// until `admissible` takes one.  While the clock stands still the reseeded
// draws go round a short cycle that may miss every admissible cell, so after
// a bounded number of tries the cells of `range` are scanned instead
// (columns outer, rows inner).  False when none of them is admissible;
// col and row are then left as the last draw gave them.
bool findCell(const std::function<void(int& col, int& row)>& draw,
              const std::function<bool(int col, int row)>& admissible, const CellRange& range,
              int& col, int& row);

}  // namespace play
