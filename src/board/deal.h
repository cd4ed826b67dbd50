// How a sea is dealt: a level's sea by its recipe, the whirlpool's cell and
// a sea refill, each a run of draws of the generator and of cells put down.
//
// The game deals on its own board with the program's generator (BoardDealing,
// the sea drawn as it is dealt).  The autoplayer deals the same way on a sea
// it imagines, with a copy of the generator it follows from outside, and
// stops a deal as soon as it differs from the sea it saw: it calls these
// very functions, so it follows whatever rule the game deals by.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "board/board.h"

namespace board {

// Where a deal draws its numbers and puts its cells.
class Dealing {
public:
    virtual ~Dealing() = default;
    // As drawFrom and shuffleNumbers (board/random.h).
    virtual int draw(int m, bool reseeded) = 0;
    virtual void shuffle(int n, std::vector<int>& table) = 0;
    // The code a cell holds now.
    virtual int cell(int col, int row) const = 0;
    // Puts `code` into a cell (an other boat, OtherBoat, with its heading);
    // false stops the deal.
    virtual bool put(int col, int row, int code, Heading heading = {}) = 0;
};

// The game's own dealing: the program's generator, and board::board with
// each cell drawn as it is put.
class BoardDealing : public Dealing {
public:
    int draw(int m, bool reseeded) override;
    void shuffle(int n, std::vector<int>& table) override;
    int cell(int col, int row) const override;
    bool put(int col, int row, int code, Heading heading) override;
};

// The draws of one placement run while the clock stands still: a reseed
// then sets the same high bits every time and only the generator's low byte
// goes on, so the draws go round in a cycle of at most 256 steps of the
// generator.  After this many tries the cycle holds no admissible cell and
// the draws would never find one.
constexpr int PlacementTries = 4096;

// The cells a placement may fall on, corners included.
struct CellRange {
    int colFrom, colTo, rowFrom, rowTo;
};

// A placement loop: `draw` gives the next candidate, with its own reseeds,
// until `admissible` takes one.  While the clock stands still the reseeded
// draws go round a short cycle that may miss every admissible cell, so after
// PlacementTries tries the cells of `range` are scanned instead (columns
// outer, rows inner).  False when none of them is admissible; col and row
// are then left as the last draw gave them.
bool findCell(const std::function<void(int& col, int& row)>& draw,
              const std::function<bool(int col, int row)>& admissible, const CellRange& range,
              int& col, int& row);

// A tile 1..7 as a sea is dealt or refilled: a crossing survives only one
// draw in three.
int drawTile(Dealing& dealing);

// What a level's deal placed besides its cells.  Tables are used from
// element 1.
struct DealtLevel {
    int boatCol = 0, boatRow = 0;
    Heading boatDir{};
    int rocks = 0, bigBonuses = 0;
    int otherBoats = 0;
    std::array<int, 6> otherBoatCol{}, otherBoatRow{};
    std::array<Heading, 6> otherBoatDir{};
    bool penalty = false, endSquare = false;
    int penaltyCol = 0, penaltyRow = 0, endSquareCol = 0, endSquareRow = 0;
    int renewCount = 0;
    std::array<int, 6> renewCol{}, renewRow{};
};

// Deals the sea of `level` (or of the bonus round after it) by its recipe:
// every cell a tile, some straights bonus straights, the rocks, the boat's
// cell (off the outer ring, on a plain cell; nothing is put there), the
// other boats, the big bonuses, the penalty, the end square, the renewing
// bonuses and last the boat's heading.  Items keep out of the boat's row
// and column.  False when the dealing stopped it.
bool dealLevel(int level, bool bonusRound, Dealing& dealing, DealtLevel& dealt);

// The whirlpool's cell, inside the outer ring (row 2..7, then column 2..8,
// each reseeded) on open water, a bend or a straight, off the rows and
// columns of the two cells given (the boat's and the last whirlpool's; a
// whirlpool that moves gives its old cell twice).  False when there is none.
bool findWhirlpoolCell(Dealing& dealing, int colA, int rowA, int colB, int rowB, int& col,
                       int& row);

// A sea refill: a rock on open water away from the whirlpool and off the row
// the boat is entering, so it never blocks the boat's next cell, then a tile
// on every cell of open water, columns outer and rows inner.  False when the
// dealing stopped it.  The game sounds a tone of RefillToneTicks as it puts
// each tile, and the next cell waits for it.
constexpr double RefillToneTicks = 0.1;
bool dealRefill(Dealing& dealing, int whirlCol, int whirlRow, int boatRow);

}  // namespace board
