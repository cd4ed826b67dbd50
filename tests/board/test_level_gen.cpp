// A fresh random sea: what each level holds, where things may lie, and
// that every cell shows the sprite of its code.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/level_gen.h"
#include "board/random.h"
#include "board_fixture.h"
#include "platform/clock.h"
#include "state/state.h"
#include "support/heading_names.h"

using namespace board;

namespace {

// Generates whole seas with the real generator and checks what comes out on the board, in the
// level state and on the screen. Each test puts a level and a round into state::game, lets the
// generator run, and reads the results back from board::board, state::level and state::game. The
// virtual clock takes part in the random draws, so tests that want many different seas move it on
// by one tick before each generation, while those that want the same sea twice set the generator
// state again and leave the clock alone.
class LevelGen : public boardtest::BoardMachine {
protected:
    // The level and the round reach the generator through state::game alone, so both must be set
    // before the call.
    void generate(int level, int bonusRound) {
        state::game.level = level;
        state::game.bonusRound = bonusRound;
        generateLevel();
    }
    // The next seed: the clock moves on by one tick.
    void nextTick() { machine->waitUntil(platform::tickStartMicros(platform::tickCount() + 1)); }

    // Board indices start at 1; entry 0 of either dimension is not looked at.
    static int countCode(int code) {
        int n = 0;
        for (int c = 1; c <= Columns; ++c)
            for (int r = 1; r <= Rows; ++r) n += board::board[c][r] == code;
        return n;
    }
};

// Both ends belong to the range: {1, 4} holds 1 and 4 but not 0 or 5, and {2, 2} stands for a
// fixed count.
struct Range {
    int lo, hi;
    bool holds(int v) const { return v >= lo && v <= hi; }
};

TEST_F(LevelGen, WhatEachLevelHolds) {
    // One row per level and round. penalty and endSquare are 0 or 1 and serve twice: as the flag
    // expected in the game state and as the number of such cells on the board.
    struct Case {
        int level, bonus;
        int rocks;
        Range otherBoats, bigBonuses, renewing;
        int penalty, endSquare;
    } cases[] = {
        // level bonus rocks otherBoats bigBonuses renewing penalty endSquare
        {1, 0, 4, {0, 0}, {1, 1}, {2, 2}, 0, 0},
        {2, 0, 5, {0, 0}, {2, 2}, {2, 2}, 1, 0},
        {3, 0, 5, {1, 1}, {2, 2}, {3, 3}, 1, 0},
        {4, 0, 5, {0, 0}, {3, 3}, {3, 3}, 0, 1},
        {5, 0, 6, {2, 2}, {3, 3}, {3, 3}, 1, 0},
        {6, 0, 6, {1, 1}, {2, 2}, {1, 4}, 1, 0},
        {7, 0, 7, {0, 0}, {3, 3}, {1, 4}, 0, 1},
        {8, 0, 7, {1, 1}, {4, 4}, {1, 4}, 1, 0},
        {9, 0, 7, {2, 2}, {3, 3}, {1, 4}, 0, 0},
        {10, 0, 7, {0, 0}, {3, 3}, {1, 4}, 1, 1},
        {11, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {12, 0, 7, {2, 2}, {1, 3}, {1, 4}, 1, 0},
        {13, 0, 7, {2, 2}, {1, 3}, {1, 4}, 1, 1},
        {14, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {15, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {16, 0, 7, {2, 2}, {1, 3}, {1, 4}, 1, 0},
        {17, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 1},
        {18, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {19, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {20, 0, 7, {0, 0}, {1, 3}, {1, 4}, 1, 0},
        {21, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 0},
        {22, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 1},
        {23, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 0},
        {24, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 0},
        {25, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 0},
        {26, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 1},
        {27, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 1},
        {28, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 1},
        {29, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 1},
        {30, 0, 7, {1, 3}, {1, 3}, {1, 4}, 1, 0},
        // Bonus rounds: 5 rocks, 5 big bonuses, no other boats and no ending
        // square, whatever the level; penalty and renewing bonuses go by the
        // level number.
        {1, 1, 5, {0, 0}, {5, 5}, {2, 2}, 0, 0},
        {3, 1, 5, {0, 0}, {5, 5}, {3, 3}, 1, 0},
        {4, 1, 5, {0, 0}, {5, 5}, {3, 3}, 0, 0},
        {8, 1, 5, {0, 0}, {5, 5}, {1, 4}, 1, 0},
        {9, 1, 5, {0, 0}, {5, 5}, {1, 4}, 0, 0},
        {13, 1, 5, {0, 0}, {5, 5}, {1, 4}, 1, 0},
        {26, 1, 5, {0, 0}, {5, 5}, {1, 4}, 1, 0},
    };
    // The counts drawn at random must take every value of their range: over
    // all the seeds of a row's kind of level each end is met.
    std::map<std::string, std::set<int>> seen, wanted;
    // Collects drawn values under a key of item and range, such as "renewing bonuses 1..4", so
    // rows with the same range pool their seeds: the ten levels with 1 to 3 other boats give 80
    // draws together. Fixed counts are left out, since the direct check has already settled them.
    auto note = [&](const std::string& what, Range range, int value) {
        if (range.lo == range.hi) return;
        const std::string key = what + " " + std::to_string(range.lo) + ".." + std::to_string(range.hi);
        seen[key].insert(value);
        for (int v = range.lo; v <= range.hi; ++v) wanted[key].insert(v);
    };
    for (const Case& c : cases) {
        for (int seed = 0; seed < 8; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " bonus " +
                         std::to_string(c.bonus) + " seed " + std::to_string(seed));
            // A draw that reseeds takes the middle bits of the state from the clock, so the clock
            // has to move for the next seed to be a new one.
            nextTick();
            generate(c.level, c.bonus);
            const state::LevelState& p = state::level;
            EXPECT_EQ(p.obstacleCount, c.rocks);
            // The recorded count and the board are compared with the table separately. An item
            // that was counted but then overwritten by a later one would pass the first check and
            // fail this one.
            EXPECT_EQ(countCode(Rock), c.rocks);
            EXPECT_TRUE(c.otherBoats.holds(state::game.otherBoats)) << state::game.otherBoats;
            EXPECT_EQ(countCode(OtherBoat), state::game.otherBoats);
            EXPECT_TRUE(c.bigBonuses.holds(p.bonusItemCount)) << p.bonusItemCount;
            EXPECT_EQ(countCode(BigBonus), p.bonusItemCount);
            EXPECT_TRUE(c.renewing.holds(p.renewCount)) << p.renewCount;
            EXPECT_EQ(countCode(RenewingBonus), p.renewCount);
            EXPECT_EQ(state::game.penaltyAnimating, c.penalty);
            EXPECT_EQ(countCode(Penalty), c.penalty);
            EXPECT_EQ(state::game.endSquareState == state::EndSquareState::ToReach,
                      c.endSquare == 1);
            EXPECT_EQ(countCode(EndSquare), c.endSquare);
            // A new level also starts with no meters and with the three time texts blanked to
            // eight spaces, not to empty strings.
            EXPECT_EQ(p.meterCount, 0);
            EXPECT_EQ(p.tickTime, "        ");
            EXPECT_EQ(p.nowTime, "        ");
            EXPECT_EQ(p.elapsedTime, "        ");
            note("other boats", c.otherBoats, state::game.otherBoats);
            note("big bonuses", c.bigBonuses, p.bonusItemCount);
            note("renewing bonuses", c.renewing, p.renewCount);
        }
    }
    // Comparing whole maps fails both ways: when a value of a range never came up, and when a
    // value outside it was noted.
    EXPECT_EQ(seen, wanted);
}

TEST_F(LevelGen, PlacementRulesOverManySeeds) {
    const int levels[][2] = {{1, 0}, {8, 0}, {13, 0}, {26, 0}, {29, 0}, {12, 1}};
    // Codes a fresh sea may show. 0 is not among them, so with the board zeroed before each
    // generation a cell that was never filled is found.
    const std::set<int> allowed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 18, 100};
    for (const auto& lv : levels) {
        for (int seed = 0; seed < 150; ++seed) {
            SCOPED_TRACE("level " + std::to_string(lv[0]) + " bonus " + std::to_string(lv[1]) +
                         " seed " + std::to_string(seed));
            nextTick();
            // Leftovers planted on purpose: the generator has to set the meter count back to 0
            // itself and write all 72 cells.
            state::level.meterCount = 7;
            for (auto& column : board::board) column.fill(0);
            generate(lv[0], lv[1]);
            const state::LevelState& p = state::level;
            // The inner cells are those at least one cell away from the edge of the 9 by 8 board.
            auto inner = [](int c, int r) { return c >= 2 && c <= 8 && r >= 2 && r <= 7; };

            // This has to stop the test on failure, because the position is used as a board index
            // just below.
            ASSERT_TRUE(inner(p.boatCol, p.boatRow)) << p.boatCol << "," << p.boatRow;
            ASSERT_TRUE(isHeading(p.boatDir)) << headingName(p.boatDir);
            // The boat has no code of its own on the board. Its cell holds an ordinary straight
            // that runs along its heading, so Up and Down both go with the vertical one.
            const int boatCode = board::board[p.boatCol][p.boatRow];
            const bool upOrDown = p.boatDir == Heading::Up || p.boatDir == Heading::Down;
            EXPECT_EQ(boatCode, upOrDown ? StraightVertical : StraightHorizontal);

            // Sets drop duplicates, so their sizes tell later whether two rocks share a column or
            // a row.
            std::set<int> rockCols, rockRows;
            std::vector<std::pair<int, int>> others;
            for (int c = 1; c <= Columns; ++c)
                for (int r = 1; r <= Rows; ++r) {
                    const int code = board::board[c][r];
                    ASSERT_TRUE(allowed.count(code)) << "code " << code << " at " << c << "," << r;
                    if (code == Rock) {
                        rockCols.insert(c);
                        rockRows.insert(r);
                    }
                    // Items keep out of the boat's row and column altogether.
                    if (code == BigBonus || code == Penalty || code == EndSquare ||
                        code == RenewingBonus || code == OtherBoat) {
                        EXPECT_NE(c, p.boatCol) << "code " << code;
                        EXPECT_NE(r, p.boatRow) << "code " << code;
                    }
                    if (code == Penalty) {
                        // Unlike the end square below, the penalty is also held to the inner
                        // cells.
                        EXPECT_TRUE(inner(c, r));
                        EXPECT_EQ(p.penaltyCol, c);
                        EXPECT_EQ(p.penaltyRow, r);
                    }
                    if (code == EndSquare) {
                        EXPECT_EQ(p.endSquareCol, c);
                        EXPECT_EQ(p.endSquareRow, r);
                    }
                    if (code == OtherBoat) {
                        EXPECT_TRUE(inner(c, r));
                        others.emplace_back(c, r);
                    }
                }
            // There must be as many different columns as rocks: with seven rocks, two of them in
            // column 4 would leave only six entries. The same goes for the rows.
            EXPECT_EQ(int(rockCols.size()), p.obstacleCount);
            EXPECT_EQ(int(rockRows.size()), p.obstacleCount);

            // The item tables name exactly the cells of their codes.
            ASSERT_EQ(int(others.size()), state::game.otherBoats);
            // The item tables count from 1, like the board.
            for (int k = 1; k <= state::game.otherBoats; ++k) {
                const int c = p.otherBoatCol[k], r = p.otherBoatRow[k];
                EXPECT_EQ(board::board[c][r], OtherBoat) << k;
                EXPECT_TRUE(isHeading(p.otherBoatDir[k]))
                    << k << " " << headingName(p.otherBoatDir[k]);
            }
            for (int k = 1; k <= p.renewCount; ++k)
                EXPECT_EQ(board::board[p.renewCol[k]][p.renewRow[k]], RenewingBonus) << k;
            // Entries beyond the count must be back at column 0, which is no column of the board.
            // After a sea with four renewing bonuses, one with two has to clear entries 3 and 4,
            // or old positions would remain in the table.
            for (int k = p.renewCount + 1; k <= 5; ++k) EXPECT_EQ(p.renewCol[k], 0) << k;
            EXPECT_EQ(p.meterCount, 0);
        }
    }
}

TEST_F(LevelGen, EveryCellShowsTheSpriteOfItsCode) {
    const int levels[][2] = {{1, 0}, {4, 0}, {8, 0}, {26, 0}, {26, 1}};
    for (const auto& lv : levels) {
        for (int seed = 0; seed < 10; ++seed) {
            SCOPED_TRACE("level " + std::to_string(lv[0]) + " bonus " + std::to_string(lv[1]) +
                         " seed " + std::to_string(seed));
            nextTick();
            // Wipes the full 640 by 350 screen to colour 0. Sprites of the previous sea then
            // cannot satisfy the checks, and whatever is not 0 outside the board was drawn by this
            // generation.
            platform::drawBox(0, 0, 639, 349, 0, true);
            generate(lv[0], lv[1]);
            const state::LevelState& p = state::level;
            for (int c = 1; c <= Columns; ++c)
                for (int r = 1; r <= Rows; ++r) {
                    // The tile's sprite is only the starting choice. A boat replaces it below,
                    // since the board code does not tell which way a boat heads.
                    const platform::SpriteBlock* sprite = &tileSprite(board::board[c][r]);
                    if (c == p.boatCol && r == p.boatRow) sprite = &boatSprite(p.boatDir);
                    for (int k = 1; k <= state::game.otherBoats; ++k)
                        if (c == p.otherBoatCol[k] && r == p.otherBoatRow[k])
                            sprite = &boatSprite(p.otherBoatDir[k]);
                    ASSERT_TRUE(testsupport::cellShows(c, r, *sprite));
                }
            // Nothing is drawn outside the board area.
            const uint8_t* page = platform::pagePixels(0);
            for (int y = 0; y < platform::ScreenHeight; ++y)
                for (int x = 0; x < platform::ScreenWidth; ++x) {
                    // The bounds are inclusive and span 369 by 248 pixels, that is 41 by 31 for
                    // each cell of 9 columns and 8 rows.
                    if (x >= 235 && x <= 603 && y >= 25 && y <= 272) continue;
                    ASSERT_EQ(page[y * platform::ScreenWidth + x], 0) << x << "," << y;
                }
        }
    }
}

TEST_F(LevelGen, CrossingsAndBonusStraightsComeAtTheirRates) {
    // A crossing survives one draw in three: 1/19 of the tiles against
    // 3/19 for each bend.  One straight in five carries a bonus, one in
    // three in a bonus round.  Rocks and items cover a few tiles; the
    // ratios stay.
    struct Count {
        // Totals over 300 seas of 72 cells for each kind of round, enough to keep chance well
        // inside the tolerances below.
        int bends = 0, crossings = 0, straights = 0, bonusStraights = 0;
    };
    Count normal, bonus;
    for (int seed = 0; seed < 300; ++seed) {
        for (int b = 0; b < 2; ++b) {
            nextTick();
            // The same level serves both rounds, so the round is what sets the two totals apart.
            generate(12, b);
            Count& n = b ? bonus : normal;
            for (int c = 1; c <= Columns; ++c)
                for (int r = 1; r <= Rows; ++r) {
                    const int code = board::board[c][r];
                    // The four bend codes follow one another, so one range check takes them all.
                    if (code >= BendLeftTop && code <= BendBottomRight) ++n.bends;
                    if (code == Crossing) ++n.crossings;
                    if (code == StraightVertical || code == StraightHorizontal) ++n.straights;
                    if (code == BonusVertical || code == BonusHorizontal) ++n.bonusStraights;
                }
        }
    }
    // Compares crossings with the average for one kind of bend, a quarter of all bends. With 300
    // bends and 25 crossings this is 4 * 25 / 300 = 1/3. The 4.0 also keeps the division out of
    // integers.
    const double crossingPerBend = 4.0 * normal.crossings / normal.bends;
    EXPECT_NEAR(crossingPerBend, 1.0 / 3.0, 0.08);
    // The share is taken of all straights, plain and bonus: 20 with a bonus beside 80 without give
    // 0.2.
    const double normalShare =
        double(normal.bonusStraights) / (normal.straights + normal.bonusStraights);
    const double bonusShare =
        double(bonus.bonusStraights) / (bonus.straights + bonus.bonusStraights);
    // The accepted bands, 0.15 to 0.25 here and about 0.28 to 0.38 for bonus rounds, do not
    // overlap, so swapped rates would fail.
    EXPECT_NEAR(normalShare, 1.0 / 5.0, 0.05);
    EXPECT_NEAR(bonusShare, 1.0 / 3.0, 0.05);
}

TEST_F(LevelGen, SameClockAndStateGiveTheSameSea) {
    // Replays rely on it: the board follows from the generator state and
    // the time of day alone.
    auto snapshot = [&] {
        std::vector<int> cells;
        for (int c = 1; c <= Columns; ++c)
            for (int r = 1; r <= Rows; ++r) cells.push_back(board::board[c][r]);
        // The heading is added because the cells show only its axis: a boat going up and one going
        // down stand on the same straight.
        cells.push_back(headingNumber(state::level.boatDir));
        return cells;
    };
    board::randomState = 4242;
    generate(26, 0);
    const std::vector<int> first = snapshot();
    // Generating moves the state on, so it is set again before each run that is to be compared.
    board::randomState = 4242;
    generate(26, 0);
    EXPECT_EQ(snapshot(), first);
    // Now the state is the same and only the time differs, which must be enough to change the sea.
    nextTick();
    board::randomState = 4242;
    generate(26, 0);
    EXPECT_NE(snapshot(), first);
}

}  // namespace

namespace {

// One sea pinned down cell by cell.  Every draw of the generation, its
// place and whether it reseeds, decides this board; recorded games replay
// only while it stays the same.
TEST_F(LevelGen, DrawOrderIsPinned) {
    // Both inputs of the generation are fixed here, the time of day at 10:00:00.00 and then the
    // generator state.
    start(10, 0, 0, 0);
    board::randomState = 327680;
    generate(26, 0);
    std::string rows;
    // Rows are the outer loop here, unlike in the other tests, so that the text reads like the
    // board: cell (3, 4) is the third number of the fourth line.
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= Columns; ++c) rows += " " + std::to_string(board::board[c][r]);
        rows += "\n";
    }
    const state::LevelState& p = state::level;
    // The final generator state is pinned too. It can reveal a changed sequence of draws even
    // where the cells happen to come out the same.
    rows += "boat " + std::to_string(p.boatCol) + "," + std::to_string(p.boatRow) + " heading " +
            headingName(p.boatDir) + " state " + std::to_string(board::randomState) + "\n";
    EXPECT_EQ(rows,
              " 1 6 3 1 1 10 18 5 4\n"
              " 1 5 5 2 4 7 3 5 10\n"
              " 7 6 5 15 10 2 3 1 13\n"
              " 1 1 100 7 3 5 6 10 2\n"
              " 2 10 8 6 1 2 5 2 18\n"
              " 5 4 10 1 5 6 4 5 1\n"
              " 10 3 7 13 4 4 14 13 3\n"
              " 4 5 2 2 3 7 3 4 4\n"
              "boat 5,6 heading up state 3320255\n");
}

}  // namespace
