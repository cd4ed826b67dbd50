// The deals through a dealing of the test's own: draws that never find a
// free cell still give a whole sea, and a dealing that stops a deal stops it.
#include <gtest/gtest.h>

#include <vector>

#include "board/deal.h"

using namespace board;

namespace {

// Every draw gives 0 and the shuffles leave 1..n in order, so every rock
// lies on the diagonal and every placement draw asks for the same cell,
// which a rock already holds: the draws alone would never find a cell.
class StuckDealing : public Dealing {
public:
    std::array<std::array<int, Rows + 1>, Columns + 1> sea{};
    int puts = 0, stopAfter = -1;

    int draw(int, bool) override { return 0; }
    void shuffle(int n, std::vector<int>& table) override {
        table.assign(size_t(n) + 1, 0);
        for (int i = 1; i <= n; ++i) table[size_t(i)] = i;
    }
    int cell(int col, int row) const override { return sea[size_t(col)][size_t(row)]; }
    bool put(int col, int row, int code, Heading) override {
        if (puts == stopAfter) return false;
        ++puts;
        sea[size_t(col)][size_t(row)] = code;
        return true;
    }
};

TEST(Deal, DrawsThatMissEveryFreeCellStillDealTheWholeSea) {
    // Level 13: rocks, two other boats, a penalty and an end square, whose
    // draws all ask for a rock's cell ((2, 2) inside, (1, 1) outside).
    StuckDealing dealing;
    DealtLevel dealt;
    ASSERT_TRUE(dealLevel(13, false, dealing, dealt));
    EXPECT_EQ(dealt.rocks, 7);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(dealing.cell(k, k), Rock) << k;
    // The boat's cell is the first plain cell of the inner cells, columns
    // outer: (2, 3).
    EXPECT_EQ(dealt.boatCol, 2);
    EXPECT_EQ(dealt.boatRow, 3);
    EXPECT_EQ(dealt.otherBoats, 2);
    EXPECT_TRUE(dealt.penalty);
    EXPECT_TRUE(dealt.endSquare);
    EXPECT_EQ(dealt.bigBonuses, 1);   // one to three, and every draw is 0
    EXPECT_EQ(dealt.renewCount, 1);
    auto awayFromBoat = [&](int c, int r) { return c != dealt.boatCol && r != dealt.boatRow; };
    for (int k = 1; k <= dealt.otherBoats; ++k) {
        const int c = dealt.otherBoatCol[size_t(k)], r = dealt.otherBoatRow[size_t(k)];
        EXPECT_EQ(dealing.cell(c, r), OtherBoat);
        EXPECT_TRUE(awayFromBoat(c, r)) << c << "," << r;
        EXPECT_TRUE(c >= 2 && c <= 8 && r >= 2 && r <= 7) << c << "," << r;
    }
    EXPECT_EQ(dealing.cell(dealt.penaltyCol, dealt.penaltyRow), Penalty);
    EXPECT_TRUE(awayFromBoat(dealt.penaltyCol, dealt.penaltyRow));
    EXPECT_EQ(dealing.cell(dealt.endSquareCol, dealt.endSquareRow), EndSquare);
    EXPECT_TRUE(awayFromBoat(dealt.endSquareCol, dealt.endSquareRow));
    EXPECT_EQ(dealing.cell(dealt.renewCol[1], dealt.renewRow[1]), RenewingBonus);
    // 72 tiles, 7 rocks, 2 boats, 1 big bonus, the penalty, the end square
    // and a renewing bonus.
    EXPECT_EQ(dealing.puts, 72 + 7 + 2 + 1 + 1 + 1 + 1);

    // The whirlpool and a refill find their cells the same way.
    int col = 0, row = 0;
    ASSERT_TRUE(findWhirlpoolCell(dealing, dealt.boatCol, dealt.boatRow, 2, 2, col, row));
    EXPECT_TRUE(col != 2 && row != 2 && awayFromBoat(col, row));
    EXPECT_TRUE(takesWhirlpool(dealing.cell(col, row)));
    dealing.sea[5][6] = Empty;
    dealing.sea[6][1] = Empty;
    ASSERT_TRUE(dealRefill(dealing, 0, 0, 1));
    EXPECT_EQ(dealing.cell(5, 6), Rock);   // (6, 1) lies in the boat's row
    EXPECT_EQ(dealing.cell(6, 1), BendLeftTop);
}

TEST(Deal, ADealingThatStopsADealStopsIt) {
    for (int stop : {0, 71, 72, 78}) {
        StuckDealing dealing;
        dealing.stopAfter = stop;
        DealtLevel dealt;
        EXPECT_FALSE(dealLevel(13, false, dealing, dealt)) << stop;
        EXPECT_EQ(dealing.puts, stop);
    }
    StuckDealing dealing;
    dealing.sea[3][3] = Empty;
    dealing.stopAfter = 0;
    EXPECT_FALSE(dealRefill(dealing, 0, 0, 1));
}

}  // namespace
