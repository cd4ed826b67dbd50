// A new game after a game that went far: every field of the game starts
// again as in the first game of a run, the bonus threshold at its first step.
#include <gtest/gtest.h>

#include "play/data_machine.h"
#include "shell/game_flow.h"

namespace {

using state::game;

class NewGame : public playtest::DataPlayMachine {};

TEST_F(NewGame, StartsEveryFieldOfTheGameAfreshAfterBonusRounds) {
    state::GameState fresh;
    runPlay("", [&] {
        // As a game leaves them after two bonus rounds, a mine, other boats
        // and an ending square, ended in a bonus round.
        game.level = 17;
        game.score = 7777;
        game.bonusThreshold = 7500;
        game.bonusRound = 1;
        game.gameCompleted = 1;
        game.levelOver = 1;
        game.renewState = state::RenewState::ComingBack;
        game.otherBoats = 3;
        game.penaltyAnimating = 1;
        game.penaltyFrame = 3;
        game.endSquareState = state::EndSquareState::Reached;
        game.bonusPoints = 0;
        EXPECT_EQ(shell::newGame(), shell::FlowState::LevelStart);
        fresh = game;
    });
    const state::GameState first;
    EXPECT_EQ(fresh.level, first.level);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.bonusThreshold, 2500);
    EXPECT_EQ(fresh.bonusThreshold, first.bonusThreshold);
    EXPECT_EQ(fresh.bonusRound, first.bonusRound);
    EXPECT_EQ(fresh.gameCompleted, first.gameCompleted);
    EXPECT_EQ(fresh.levelOver, first.levelOver);
    EXPECT_EQ(fresh.renewState, first.renewState);
    EXPECT_EQ(fresh.otherBoats, first.otherBoats);
    EXPECT_EQ(fresh.penaltyAnimating, first.penaltyAnimating);
    EXPECT_EQ(fresh.penaltyFrame, first.penaltyFrame);
    EXPECT_EQ(fresh.endSquareState, first.endSquareState);
}

}  // namespace
