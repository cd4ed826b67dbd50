#include "shell/game_flow.h"

#include "board/status_panel.h"
#include "platform/input.h"
#include "play/level_start.h"
#include "shell/game_state.h"
#include "shell/startup.h"

namespace shell {

FlowState newGame() {
    game.levelOver = 0;
    game.gameCompleted = 0;
    game.bonusThreshold = 2500;
    game.renewState = 0;
    game.otherBoats = 0;
    game.score = -8;
    game.bonusRound = 0;
    game.penaltyAnimating = 0;
    game.penaltyFrame = 0;
    game.endSquareState = 0;
    board::scoreStep();   // the score becomes 0 and is shown
    game.level = 1;
    return FlowState::LevelStart;
}

namespace {

FlowState levelStart() {
    play::startLevel();
    return FlowState::Play;
}

// The level is drawn; sailing it comes later.  Until then the program waits
// for a key and leaves.
FlowState playLevel() {
    platform::waitKey();
    return FlowState::Exit;
}

FlowState levelResults() { return FlowState::EndOfGame; }

FlowState endOfGame() { return FlowState::Exit; }

}  // namespace

void runGameFlow() {
    FlowState state = FlowState::StartUp;
    for (;;) {
        switch (state) {
            case FlowState::StartUp: state = startUp(); break;
            case FlowState::NewGame: state = newGame(); break;
            case FlowState::LevelStart: state = levelStart(); break;
            case FlowState::Play: state = playLevel(); break;
            case FlowState::Results: state = levelResults(); break;
            case FlowState::EndOfGame: state = endOfGame(); break;
            case FlowState::Exit: exitProgram();
        }
    }
}

}  // namespace shell
