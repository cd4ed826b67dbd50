#include "planner.h"

#include <algorithm>

namespace autoplay {

namespace {

constexpr int MaxDepth = 16;
constexpr long NodeBudget = 400000;

bool straightThrough(int code, int heading) {
    const bool vertical = heading == 1 || heading == 3;
    switch (code) {
    case 5: case BonusV: return vertical;
    case 6: case BonusH: return !vertical;
    case Crossing: case BigBonus: case Penalty: case EndSquare: case Renewing: return true;
    default: return false;
    }
}

// The points a cell gives on entry besides its step, in steps of 8 points.
double bonusSteps(int code) {
    switch (code) {
    case BonusV: case BonusH: case Renewing: return 15.0 / 8;
    case BigBonus: return 50.0 / 8;
    case Penalty: return -100.0 / 8;
    default: return 0;
    }
}

struct Search {
    Board board;
    Goal goal;
    std::array<std::array<bool, Rows + 1>, Cols + 1> passed{};
    long nodes = 0;

    // The best value of the path on from (col, row) sailing in `heading`
    // after `steps` steps.
    double best(int col, int row, int heading, int steps, int depth) {
        if (depth >= MaxDepth || ++nodes > NodeBudget) return 0;
        int c, r;
        bool crossed;
        cellAhead(col, row, heading, c, r, crossed);
        if (passed[c][r]) return 0;
        double result = 0;
        int code = board.code[c][r];
        for (int turn = 0; turn < 4; ++turn, code = rotated(code)) {
            if (turn > 0 && code == board.code[c][r]) break;
            const double v = value(c, r, code, heading, crossed, steps, depth);
            result = std::max(result, v);
        }
        return result;
    }

    // The value of entering (c, r) turned to `code`, 0 when it does not take the boat.
    double value(int c, int r, int code, int heading, bool crossed, int steps, int depth) {
        if (code == Whirlpool) return crossed ? 0 : 1 + 6;   // carried elsewhere, to sail on
        if (code == EndSquare) return goal.endSquareWanted ? 1000.0 - depth : 0;
        const int out = enterHeading(code, heading);
        if (out == 0) return 0;
        double v = 1 + bonusSteps(code);
        if (crossed && (goal.refillPending || steps >= goal.stepsToRefill))
            return v + 30;   // a fresh sea: open water gets new tiles
        passed[c][r] = true;
        v += best(c, r, out, steps + 1, depth + 1);
        passed[c][r] = false;
        return v;
    }
};

}  // namespace

int enterHeading(int code, int heading) {
    if (straightThrough(code, heading)) return heading;
    switch (heading) {
    case 1: return code == 2 ? 4 : code == 4 ? 2 : 0;
    case 2: return code == 1 ? 1 : code == 2 ? 3 : 0;
    case 3: return code == 1 ? 4 : code == 3 ? 2 : 0;
    case 4: return code == 3 ? 1 : code == 4 ? 3 : 0;
    default: return 0;
    }
}

int rotated(int code) {
    switch (code) {
    case 1: return 3;
    case 3: return 4;
    case 4: return 2;
    case 2: return 1;
    case 5: return 6;
    case 6: return 5;
    case BonusV: return BonusH;
    case BonusH: return BonusV;
    default: return code;
    }
}

void cellAhead(int col, int row, int heading, int& c, int& r, bool& crossed) {
    c = col;
    r = row;
    crossed = false;
    switch (heading) {
    case 1: crossed = row == 1; r = crossed ? Rows : row - 1; break;
    case 2: crossed = col == Cols; c = crossed ? 1 : col + 1; break;
    case 3: crossed = row == Rows; r = crossed ? 1 : row + 1; break;
    case 4: crossed = col == 1; c = crossed ? Cols : col - 1; break;
    }
}

Plan planPath(const Board& board, int col, int row, int heading, const Goal& goal) {
    Search search{board, goal, {}, 0};
    search.passed[col][row] = true;
    int c, r;
    bool crossed;
    cellAhead(col, row, heading, c, r, crossed);
    Plan plan;
    int code = board.code[c][r];
    for (int turn = 0; turn < 4; ++turn, code = rotated(code)) {
        if (turn > 0 && code == board.code[c][r]) break;
        search.nodes = 0;
        double v = search.value(c, r, code, heading, crossed, 0, 0);
        if (v <= 0) continue;
        v -= 0.01 * turn;   // of equal paths, the one with fewer clicks
        if (v > plan.value) {
            plan.value = v;
            plan.clicks = turn;
            plan.nextCode = code;
        }
    }
    return plan;
}

int clicksToBlock(int code, int heading) {
    int turned = code;
    for (int turn = 0; turn < 4; ++turn, turned = rotated(turned)) {
        if (turn > 0 && turned == code) break;
        if (turned != Whirlpool && enterHeading(turned, heading) == 0) return turn;
    }
    return -1;
}

}  // namespace autoplay
