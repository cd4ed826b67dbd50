#include "state/state.h"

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
    run = RunState{};
    sprites = resources::SpriteSheet{};
    colX.fill(0);
    rowY.fill(0);
    meterX.fill(0);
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

}  // namespace state
