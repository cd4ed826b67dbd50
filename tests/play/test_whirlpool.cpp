// Where the whirlpool goes at the start of a level.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_fixture.h"
#include "board/level_gen.h"
#include "board/random.h"
#include "play/whirlpool.h"
#include "state/state.h"



namespace {

class PlaceWhirlpool : public boardtest::BoardMachine {};

TEST_F(PlaceWhirlpool, NeverInTheRowOrColumnOfTheBoatOrOfTheLastWhirlpool) {
    state::level.whirlCol = state::level.whirlRow = 0;
    for (int level = 1; level <= 30; ++level) {
        start(9 + level / 10, level, (level * 7) % 60, level);
        state::game.level = level;
        state::game.bonusRound = level % 5 == 0;
        board::generateLevel();
        auto before = board::board;
        const int lastCol = state::level.whirlCol, lastRow = state::level.whirlRow;
        play::placeWhirlpool();
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(state::level.whirlCol, 2);
        EXPECT_LE(state::level.whirlCol, 8);
        EXPECT_GE(state::level.whirlRow, 2);
        EXPECT_LE(state::level.whirlRow, 7);
        EXPECT_NE(state::level.whirlCol, state::level.boatCol);
        EXPECT_NE(state::level.whirlRow, state::level.boatRow);
        EXPECT_NE(state::level.whirlCol, lastCol);
        EXPECT_NE(state::level.whirlRow, lastRow);
        EXPECT_LT(before[state::level.whirlCol][state::level.whirlRow], 7);
        EXPECT_EQ(board::board[state::level.whirlCol][state::level.whirlRow], board::Whirlpool);
        EXPECT_EQ(state::level.whirlRedraw, 1);
        EXPECT_TRUE(testsupport::cellShows(state::level.whirlCol, state::level.whirlRow,
                                           state::sprites.tileWhirlpoolA));
        // Only that cell changed.
        before[state::level.whirlCol][state::level.whirlRow] = board::Whirlpool;
        EXPECT_EQ(board::board, before);
    }
}

// With the clock standing still the draws go round a short cycle; a board
// whose only admissible cell that cycle misses must still get its whirlpool.
TEST_F(PlaceWhirlpool, EndsOnABoardWithASingleAdmissibleCell) {
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 8; ++r) board::board[c][r] = board::Rock;
    board::board[8][7] = board::BendLeftTop;
    state::level.boatCol = 4;
    state::level.boatRow = 4;
    state::level.whirlCol = state::level.whirlRow = 0;
    play::placeWhirlpool();
    EXPECT_EQ(state::level.whirlCol, 8);
    EXPECT_EQ(state::level.whirlRow, 7);

    // No admissible cell at all: it still goes somewhere off the boat's lines.
    board::board[8][7] = board::Rock;
    play::placeWhirlpool();
    EXPECT_NE(state::level.whirlCol, state::level.boatCol);
    EXPECT_NE(state::level.whirlRow, state::level.boatRow);
    EXPECT_EQ(board::board[state::level.whirlCol][state::level.whirlRow], board::Whirlpool);
}

}  // namespace
