// Path planning for the boat: which way the next tiles should point so that
// the boat keeps sailing, as a player thinks it through.
#pragma once

#include <array>

#include "screen_reader.h"

namespace autoplay {

// The heading a boat sailing in `heading` (1 up, 2 right, 3 down, 4 left)
// leaves a cell of `code` with, 0 when the cell does not take it.
int enterHeading(int code, int heading);
// The code a click turns `code` into (a quarter turn clockwise).
int rotated(int code);

struct Board {
    std::array<std::array<int, Rows + 1>, Cols + 1> code{};   // [col][row]
};

struct Goal {
    bool endSquareWanted = false;   // the end square is the place to go now
    bool refillPending = false;     // the next edge crossing refills the sea
    int stepsToRefill = 20;         // else it is armed after this many steps
};

struct Plan {
    double value = -1e9;   // about the steps the path gives, bonuses counted as steps
    int clicks = 0;        // on the next cell
    int nextCode = -1;     // what the next cell is to become
    int length = 0;
};

// The best path from the boat at (col, row) sailing in `heading`: every cell
// ahead may be turned to any of its orientations before the boat gets
// there.  The next cell's wanted orientation and clicks are in the result;
// nextCode -1 when no way on exists.
Plan planPath(const Board& board, int col, int row, int heading, const Goal& goal);

// Clicks that turn the next cell so that the boat cannot enter it, -1 when
// no turn does.
int clicksToBlock(int code, int heading);

// The cell ahead of (col, row) in `heading`, wrapping at the edges;
// `crossed` tells whether the step crosses an edge.
void cellAhead(int col, int row, int heading, int& nextCol, int& nextRow, bool& crossed);

}  // namespace autoplay
