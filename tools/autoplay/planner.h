// Path planning for the boat: which way the tiles ahead should point so that
// the boat keeps sailing, as a player thinks it through.
//
// The sea is used up behind the boat (every cell it leaves becomes open
// water), and only a sea refill gives it back: once the meter is full, the
// next edge crossing puts fresh tiles on all open water.  So the planner
// looks for a whole path that fills the meter and then crosses an edge, and
// values a path by the points it gathers on the way.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen_reader.h"

namespace autoplay {

constexpr int MeterLength = 20;   // steps that fill the meter
// What a plan that wins the level is worth besides its points: nothing
// else counts.
constexpr double DoneWorth = 10000;

// The heading a boat sailing in `heading` (1 up, 2 right, 3 down, 4 left)
// leaves a cell of `code` with, 0 when the cell does not take it.
int enterHeading(int code, int heading);
// The code a click turns `code` into (a quarter turn clockwise).
int rotated(int code);
// Clicks that turn `from` into `to`, -1 when no number of clicks does.
int clicksBetween(int from, int to);
// The code with its turn forgotten: every bend is 1, every straight 5, every
// bonus straight 8.
int shape(int code);

struct Board {
    std::array<std::array<int, Rows + 1>, Cols + 1> code{};   // [col][row]
};

// What the player knows of the game's random generator: its low 8 bits now
// and the clock ticks of the boat's next steps, so that the sea a refill
// will deal can be told in advance.
struct Foresight {
    uint8_t low = 0;
    int64_t startHundredths = 0;      // the time of day at the machine's start
    std::vector<int64_t> stepTicks;   // the tick of the k-th step from now at [k - 1]
};

struct Goal {
    int meter = 0;              // steps on the meter; MeterLength or more: full
    bool endRequired = false;   // the level ends well only in the end square
    int pointsShort = 0;        // points still wanted before the level may end
    long budget = 600000;       // cells looked at, at most
    // Whether the refill paths found are judged by trying the next cycle on
    // seas refilled at random; else the first refill path found will do.
    bool trySeas = true;
    // When given, the refills are judged on the seas they will truly deal.
    const Foresight* foresight = nullptr;
    // How many cycles on a foreseen refill's sea are judged by their own
    // refills' seas.
    int deeper = 2;
    int judged = 0;   // refill paths judged, 0: as many as usual
};

// A cell ahead and the code it is to show when the boat gets there.
struct Move {
    int col = 0, row = 0, code = 0;
};

enum class PathEnd { Sinks, Refill, Whirlpool, EndSquare, Open };

struct Plan {
    double value = -1e9;      // the points the path gathers, and what it leads to
    int points = 0;           // the points alone
    std::vector<Move> moves;  // from the next cell on; empty when no way on exists
    PathEnd end = PathEnd::Sinks;
};

// The best path from the boat at (col, row) sailing in `heading`: every cell
// ahead may be turned to any of its orientations before the boat gets
// there.
Plan planPath(const Board& board, int col, int row, int heading, const Goal& goal);

// How safely a plan goes on, from 0 (the boat sinks with too few points) to
// 1 (the level is won, or a refill comes on every sea tried after it).
double planOutlook(const Plan& plan);

// Clicks that turn the next cell so that the boat cannot enter it, -1 when
// no turn does.
int clicksToBlock(int code, int heading);

// The cell ahead of (col, row) in `heading`, wrapping at the edges;
// `crossed` tells whether the step crosses an edge.
void cellAhead(int col, int row, int heading, int& nextCol, int& nextRow, bool& crossed);

}  // namespace autoplay
