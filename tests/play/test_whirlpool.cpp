// Where the whirlpool goes at the start of a level.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_fixture.h"
#include "board/level_gen.h"
#include "board/random.h"
#include "play/whirlpool.h"
#include "shell/game_state.h"



namespace {

class PlaceWhirlpool : public boardtest::BoardMachine {};

TEST_F(PlaceWhirlpool, NeverInTheRowOrColumnOfTheBoatOrOfTheLastWhirlpool) {
    shell::play.whirlCol = shell::play.whirlRow = 0;
    for (int level = 1; level <= 30; ++level) {
        start(9 + level / 10, level, (level * 7) % 60, level);
        shell::game.level = level;
        shell::game.bonusRound = level % 5 == 0;
        board::generateLevel();
        auto before = board::board;
        const int lastCol = shell::play.whirlCol, lastRow = shell::play.whirlRow;
        play::placeWhirlpool();
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(shell::play.whirlCol, 2);
        EXPECT_LE(shell::play.whirlCol, 8);
        EXPECT_GE(shell::play.whirlRow, 2);
        EXPECT_LE(shell::play.whirlRow, 7);
        EXPECT_NE(shell::play.whirlCol, shell::play.boatCol);
        EXPECT_NE(shell::play.whirlRow, shell::play.boatRow);
        EXPECT_NE(shell::play.whirlCol, lastCol);
        EXPECT_NE(shell::play.whirlRow, lastRow);
        EXPECT_LT(before[shell::play.whirlCol][shell::play.whirlRow], 7);
        EXPECT_EQ(board::board[shell::play.whirlCol][shell::play.whirlRow], board::Whirlpool);
        EXPECT_EQ(shell::play.whirlRedraw, 1);
        EXPECT_EQ(boardtest::cellShows(shell::play.whirlCol, shell::play.whirlRow,
                                       boardtest::spriteIndex(shell::sprites.tileWhirlpoolA)),
                  "");
        // Only that cell changed.
        before[shell::play.whirlCol][shell::play.whirlRow] = board::Whirlpool;
        EXPECT_EQ(board::board, before);
    }
}

// With the clock standing still the draws go round a short cycle; a board
// whose only admissible cell that cycle misses must still get its whirlpool.
TEST_F(PlaceWhirlpool, EndsOnABoardWithASingleAdmissibleCell) {
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 8; ++r) board::board[c][r] = board::Rock;
    board::board[8][7] = board::BendLeftTop;
    shell::play.boatCol = 4;
    shell::play.boatRow = 4;
    shell::play.whirlCol = shell::play.whirlRow = 0;
    play::placeWhirlpool();
    EXPECT_EQ(shell::play.whirlCol, 8);
    EXPECT_EQ(shell::play.whirlRow, 7);

    // No admissible cell at all: it still goes somewhere off the boat's lines.
    board::board[8][7] = board::Rock;
    play::placeWhirlpool();
    EXPECT_NE(shell::play.whirlCol, shell::play.boatCol);
    EXPECT_NE(shell::play.whirlRow, shell::play.boatRow);
    EXPECT_EQ(board::board[shell::play.whirlCol][shell::play.whirlRow], board::Whirlpool);
}

}  // namespace
