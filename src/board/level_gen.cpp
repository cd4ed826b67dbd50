#include "board/level_gen.h"

#include <vector>

#include "board/board.h"
#include "board/random.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace board {

namespace {

// The shuffles that place the rocks: rock k goes to (columnOrder[k], rowOrder[k]).
std::vector<int> columnOrder, rowOrder;

void setCell(int col, int row, int code, const platform::SpriteBlock& sprite) {
    board[col][row] = code;
    drawCell(col, row, sprite);
}

// A random tile 1..7 in which a crossing survives only one draw in three.
int drawTile() {
    for (;;) {
        const int t = drawFrom(7, true) + 1;
        if (t != Crossing) return t;
        if (drawFrom(3, false) + 1 == 1) return t;
    }
}

// Draws cells until one is free for an item.  Inner cells
// come from columns 2..8 and rows 2..7, the others from the whole board.
// Items keep out of the boat's row and column.
void findFreeCell(bool inner, bool awayFromBoat, int& col, int& row) {
    const int colSpan = inner ? 7 : 9, colBase = inner ? 2 : 1;
    const int rowSpan = inner ? 6 : 8, rowBase = inner ? 2 : 1;
    const state::LevelState& p = state::level;
    for (;;) {
        col = drawFrom(colSpan, true) + colBase;
        row = drawFrom(rowSpan, true) + rowBase;
        if (awayFromBoat && (col == p.boatCol || row == p.boatRow)) continue;
        if (freeForItem(board[col][row])) return;
    }
}

// An item on a free cell away from the boat's row and column (inside the
// outer ring when `inner`); its cell comes back in col, row.
void placeItem(bool inner, int code, int& col, int& row) {
    findFreeCell(inner, true, col, row);
    setCell(col, row, code, tileSprite(code));
}

void placeTiles(bool bonusRound) {
    const int m = bonusRound ? 3 : 5;
    for (int c = 1; c <= Columns; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            const int t = drawTile();
            setCell(c, r, t, tileSprite(t));
            // Some straights carry bonus points; more of them in a bonus round.
            if (t == StraightVertical) {
                if (drawFrom(m, false) + 1 == 2) setCell(c, r, BonusVertical, tileSprite(BonusVertical));
            } else if (t == StraightHorizontal) {
                if (drawFrom(m, false) + 1 == 1)
                    setCell(c, r, BonusHorizontal, tileSprite(BonusHorizontal));
            }
        }
    }
}

int rockCount(int level, bool bonusRound) {
    if (bonusRound) return 5;
    if (level <= 1) return 4;
    if (level <= 4) return 5;
    if (level <= 6) return 6;
    return 7;
}

void placeRocks(int level, bool bonusRound) {
    shuffleNumbers(Columns, columnOrder);
    shuffleNumbers(Rows, rowOrder);
    state::level.obstacleCount = rockCount(level, bonusRound);
    // Rocks go down on whatever lies there; the shuffles keep them in
    // distinct columns and rows.
    for (int k = 1; k <= state::level.obstacleCount; ++k)
        setCell(columnOrder[k], rowOrder[k], Rock, tileSprite(Rock));
}

void placeOtherBoats(int level, bool bonusRound) {
    int n = 0;
    if (level == 3 || level == 6 || level == 8) n = 1;
    if (level == 5 || level == 9 || level == 12 || level == 13 || level == 16) n = 2;
    if (level > 20) n = drawFrom(3, false) + 1;
    if (bonusRound) {
        state::game.otherBoats = 0;
        return;
    }
    state::game.otherBoats = n;
    state::LevelState& p = state::level;
    p.otherBoatCol.fill(0);
    p.otherBoatRow.fill(0);
    p.otherBoatDir.fill(Heading{});
    for (int k = 1; k <= n; ++k) {
        int c, r;
        findFreeCell(true, true, c, r);
        const Heading h = static_cast<Heading>(drawFrom(4, false) + 1);
        drawCell(c, r, boatSprite(h));
        p.otherBoatCol[k] = c;
        p.otherBoatRow[k] = r;
        p.otherBoatDir[k] = h;
        board[c][r] = OtherBoat;
    }
}

void placeBigBonuses(int level, bool bonusRound) {
    int n = 1;
    if (level >= 2 && level <= 3) n = 2;
    if (level >= 4) n = 3;
    if (level == 6) n = 2;
    if (level == 8) n = 4;
    if (level == 10) n = 3;
    if (level > 10) n = drawFrom(3, false) + 1;
    if (bonusRound) n = 5;
    state::level.bonusItemCount = n;
    for (int k = 1; k <= n; ++k) {
        int c, r;
        placeItem(false, BigBonus, c, r);
    }
}

void placePenalty(int level) {
    state::game.penaltyAnimating = 0;
    if (level == 1 || level == 4 || level == 7 || level == 9) return;
    state::game.penaltyAnimating = 1;
    placeItem(true, Penalty, state::level.penaltyCol, state::level.penaltyRow);
}

void placeEndSquare(int level, bool bonusRound) {
    state::game.endSquareState = 0;
    if (bonusRound || level >= 30) return;
    if (!(level == 4 || level == 7 || level == 10 || level == 13 || level == 17 || level == 22 ||
          level > 25))
        return;
    state::game.endSquareState = 1;
    placeItem(false, EndSquare, state::level.endSquareCol, state::level.endSquareRow);
}

void placeRenewingBonuses(int level) {
    state::LevelState& p = state::level;
    p.renewCol.fill(0);
    p.renewRow.fill(0);
    if (level < 3)
        p.renewCount = 2;
    else if (level <= 5)
        p.renewCount = 3;
    else
        p.renewCount = drawFrom(4, false) + 1;
    for (int k = 1; k <= p.renewCount; ++k) placeItem(false, RenewingBonus, p.renewCol[k], p.renewRow[k]);
}

}  // namespace

void generateLevel() {
    const int level = state::game.level;
    const bool bonusRound = state::game.bonusRound != 0;
    state::LevelState& p = state::level;

    placeTiles(bonusRound);
    placeRocks(level, bonusRound);

    p.elapsedTime = "        ";
    p.tickTime = "        ";
    p.nowTime = "        ";

    // The boat starts off the outer ring, on a plain cell.
    int c, r;
    do {
        c = drawFrom(7, true) + 2;
        r = drawFrom(6, true) + 2;
    } while (!freeForItem(board[c][r]));
    p.boatCol = c;
    p.boatRow = r;

    placeOtherBoats(level, bonusRound);
    placeBigBonuses(level, bonusRound);
    placePenalty(level);
    placeEndSquare(level, bonusRound);
    placeRenewingBonuses(level);

    p.meterCount = 0;
    p.boatDir = static_cast<Heading>(drawFrom(4, true) + 1);
    drawCell(p.boatCol, p.boatRow, boatSprite(p.boatDir));
    board[p.boatCol][p.boatRow] = isVertical(p.boatDir) ? StraightVertical : StraightHorizontal;
}

}  // namespace board
