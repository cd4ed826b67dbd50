/*
 * Holds the shared variables and resets them by group: assigning a fresh struct makes its default
 * initializers the reset values, while plain arrays are cleared by hand.
 */
#include "state/state.h"

#include "platform/screen.h"

namespace state {

RunState run;
resources::SpriteSheet sprites;
std::array<int, 51> colX{};
std::array<int, 51> rowY{};
std::array<int, 43> meterX{};
uint32_t randomState = 327680;

GameState game;

LevelState level;
Cells board{};

ScoreTable scoreTable;

void resetRun() {
    // Also empties the font store, so text needs loadFont again.
    run = RunState{};
    sprites = resources::SpriteSheet{};
    colX.fill(0);
    rowY.fill(0);
    meterX.fill(0);
    // Must match the initializer above, or a second run starts from another seed.
    randomState = 327680;
}

void resetGame() { game = GameState{}; }

void resetLevel() {
    level = LevelState{};
    for (auto& column : board) column.fill(0);
}

void resetScoreTable() { scoreTable = ScoreTable{}; }

void resetAll() {
    resetRun();
    resetGame();
    resetLevel();
    resetScoreTable();
}

// The pairs live in run, so they must be made again after resetRun.
void makeColourPairs() {
    platform::makeColourPair(4, 4, run.colourPair4);
    platform::makeColourPair(0, 0, run.colourPair0);
    platform::makeColourPair(1, 1, run.colourPair1);
    platform::makeColourPair(15, 15, run.colourPair15);
    platform::makeColourPair(14, 14, run.colourPair14);
    platform::makeColourPair(9, 9, run.colourPair9);
    platform::makeColourPair(7, 7, run.colourPair7);
    platform::makeColourPair(12, 12, run.colourPair12);
}

}  // namespace state
