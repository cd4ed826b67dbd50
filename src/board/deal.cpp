#include "board/deal.h"

#include "board/level_recipe.h"
#include "board/random.h"

namespace board {

int BoardDealing::draw(int m, bool reseeded) { return drawFrom(m, reseeded); }

void BoardDealing::shuffle(int n, std::vector<int>& table) { shuffleNumbers(n, table); }

int BoardDealing::cell(int col, int row) const { return board[size_t(col)][size_t(row)]; }

bool BoardDealing::put(int col, int row, int code, Heading heading) {
    if (!onBoard(col, row)) return true;
    drawCell(col, row, code == OtherBoat ? boatSprite(heading) : tileSprite(code));
    board[size_t(col)][size_t(row)] = code;
    return true;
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

int drawTile(Dealing& dealing) {
    for (;;) {
        const int t = dealing.draw(7, true) + 1;
        if (t != Crossing) return t;
        if (dealing.draw(3, false) + 1 == 1) return t;
    }
}

namespace {

int countOf(const Count& count, Dealing& dealing) {
    return count.drawnUpTo > 0 ? dealing.draw(count.drawnUpTo, false) + 1 : count.fixed;
}

// A cell for an item: inner cells come from columns 2..8 and rows 2..7, the
// others from the whole board; never in the boat's row or column, always on
// open water or a plain tile.
bool findItemCell(Dealing& dealing, const DealtLevel& dealt, bool inner, int& col, int& row) {
    const int colSpan = inner ? 7 : 9, colBase = inner ? 2 : 1;
    const int rowSpan = inner ? 6 : 8, rowBase = inner ? 2 : 1;
    return findCell(
        [&](int& c, int& r) {
            c = dealing.draw(colSpan, true) + colBase;
            r = dealing.draw(rowSpan, true) + rowBase;
        },
        [&](int c, int r) {
            return c != dealt.boatCol && r != dealt.boatRow && freeForItem(dealing.cell(c, r));
        },
        {colBase, colBase + colSpan - 1, rowBase, rowBase + rowSpan - 1}, col, row);
}

// Puts one item of `code`; `placed` tells whether it found a cell (a sea
// with no free cell left gets no more items).  False when the dealing
// stopped.
bool placeItem(Dealing& dealing, const DealtLevel& dealt, bool inner, int code, bool& placed,
               int& col, int& row) {
    placed = false;
    int c = 0, r = 0;
    if (!findItemCell(dealing, dealt, inner, c, r)) return true;
    if (!dealing.put(c, r, code)) return false;
    placed = true;
    col = c;
    row = r;
    return true;
}

// Up to `n` items of `code`, counted in `placed`; their cells go into cols
// and rows from element 1 when given.
bool placeItems(Dealing& dealing, const DealtLevel& dealt, bool inner, int code, int n,
                std::array<int, 6>* cols, std::array<int, 6>* rows, int& placed) {
    placed = 0;
    for (int k = 1; k <= n; ++k) {
        bool found = false;
        int c = 0, r = 0;
        if (!placeItem(dealing, dealt, inner, code, found, c, r)) return false;
        if (!found) break;
        if (cols && size_t(k) < cols->size()) (*cols)[size_t(k)] = c;
        if (rows && size_t(k) < rows->size()) (*rows)[size_t(k)] = r;
        placed = k;
    }
    return true;
}

}  // namespace

bool dealLevel(int level, bool bonusRound, Dealing& dealing, DealtLevel& dealt) {
    const LevelRecipe& recipe = levelRecipe(level);
    dealt = DealtLevel{};

    // Every cell a tile; some straights carry bonus points, more of them in
    // a bonus round.
    const int bonusOdds = bonusRound ? 3 : 5;
    for (int c = 1; c <= Columns; ++c)
        for (int r = 1; r <= Rows; ++r) {
            int t = drawTile(dealing);
            if (t == StraightVertical && dealing.draw(bonusOdds, false) + 1 == 2)
                t = BonusVertical;
            else if (t == StraightHorizontal && dealing.draw(bonusOdds, false) + 1 == 1)
                t = BonusHorizontal;
            if (!dealing.put(c, r, t)) return false;
        }

    // Rocks go down on whatever lies there; two shuffles keep them in
    // distinct columns and rows: rock k goes to (columns[k], rows[k]).
    std::vector<int> columns, rows;
    dealing.shuffle(Columns, columns);
    dealing.shuffle(Rows, rows);
    dealt.rocks = bonusRound ? bonusRoundRecipe.rocks : recipe.rocks;
    for (int k = 1; k <= dealt.rocks; ++k)
        if (!dealing.put(columns[size_t(k)], rows[size_t(k)], Rock)) return false;

    // The boat starts off the outer ring, on a plain cell.
    findCell(
        [&](int& c, int& r) {
            c = dealing.draw(7, true) + 2;
            r = dealing.draw(6, true) + 2;
        },
        [&](int c, int r) { return freeForItem(dealing.cell(c, r)); }, {2, 8, 2, 7},
        dealt.boatCol, dealt.boatRow);

    // The count of other boats is drawn even for a bonus round, which has none.
    const int boats = countOf(recipe.otherBoats, dealing);
    if (!bonusRound)
        for (int k = 1; k <= boats; ++k) {
            int c = 0, r = 0;
            if (!findItemCell(dealing, dealt, true, c, r)) break;
            const Heading h = static_cast<Heading>(dealing.draw(4, false) + 1);
            if (!dealing.put(c, r, OtherBoat, h)) return false;
            dealt.otherBoatCol[size_t(k)] = c;
            dealt.otherBoatRow[size_t(k)] = r;
            dealt.otherBoatDir[size_t(k)] = h;
            dealt.otherBoats = k;
        }

    // So is the count of big bonuses.
    int bigBonuses = countOf(recipe.bigBonuses, dealing);
    if (bonusRound) bigBonuses = bonusRoundRecipe.bigBonuses;
    if (!placeItems(dealing, dealt, false, BigBonus, bigBonuses, nullptr, nullptr, dealt.bigBonuses))
        return false;

    if (recipe.penalty) {
        if (!placeItem(dealing, dealt, true, Penalty, dealt.penalty, dealt.penaltyCol,
                       dealt.penaltyRow))
            return false;
    }

    if (recipe.endSquare && !bonusRound) {
        if (!placeItem(dealing, dealt, false, EndSquare, dealt.endSquare, dealt.endSquareCol,
                       dealt.endSquareRow))
            return false;
    }

    const int renewing = countOf(recipe.renewing, dealing);
    if (!placeItems(dealing, dealt, false, RenewingBonus, renewing, &dealt.renewCol,
                    &dealt.renewRow, dealt.renewCount))
        return false;

    dealt.boatDir = static_cast<Heading>(dealing.draw(4, true) + 1);
    return true;
}

bool findWhirlpoolCell(Dealing& dealing, int colA, int rowA, int colB, int rowB, int& col,
                       int& row) {
    return findCell(
        [&](int& c, int& r) {
            r = 2 + dealing.draw(6, true);
            c = 2 + dealing.draw(7, true);
        },
        [&](int c, int r) {
            return r != rowA && r != rowB && c != colA && c != colB &&
                   takesWhirlpool(dealing.cell(c, r));
        },
        {2, 8, 2, 7}, col, row);
}

bool dealRefill(Dealing& dealing, int whirlCol, int whirlRow, int boatRow) {
    int col = 0, row = 0;
    const bool found = findCell(
        [&](int& c, int& r) {
            c = 1 + dealing.draw(9, true);
            r = 1 + dealing.draw(8, false);
        },
        [&](int c, int r) {
            return !(c == whirlCol && r == whirlRow) && dealing.cell(c, r) == Empty && r != boatRow;
        },
        {1, Columns, 1, Rows}, col, row);
    if (found && !dealing.put(col, row, Rock)) return false;

    for (int c = 1; c <= Columns; ++c)
        for (int r = 1; r <= Rows; ++r) {
            if (dealing.cell(c, r) != Empty) continue;
            if (!dealing.put(c, r, drawTile(dealing))) return false;
        }
    return true;
}

}  // namespace board
